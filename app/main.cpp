// Tevrandi's entry point.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Tevrandi");
    std::fputs("Tevrandi is built; its main window is not part of this build yet.\n", stdout);
    return 0;
}

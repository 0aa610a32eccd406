// A plug-in for the host's tests. PLUGIN_NAME is the name it reports (none when undefined); PLUGIN_WORK, when
// defined, makes "work" append the label to the file named by TEVRANDI_PLUGIN_LOG; PLUGIN_NO_INFO leaves out
// "getdllinfo".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef PLUGIN_LABEL
#define PLUGIN_LABEL "plugin"
#endif

#ifndef PLUGIN_NO_INFO
extern "C" __attribute__((visibility("default"))) void getdllinfo(unsigned char *record)
{
    memset(record, 0x7f, 9);
    memset(record + 265, 0x7f, 251);
#ifdef PLUGIN_LONG_NAME
    record[9] = 255;
    memset(record + 10, 'x', 255);
#elif defined(PLUGIN_NAME)
    record[9] = (unsigned char)strlen(PLUGIN_NAME);
    memcpy(record + 10, PLUGIN_NAME, strlen(PLUGIN_NAME));
#endif
}
#endif

#ifdef PLUGIN_WORK
extern "C" __attribute__((visibility("default"))) void work(void)
{
    const char *log = getenv("TEVRANDI_PLUGIN_LOG");
    if (!log)
        return;
    FILE *file = fopen(log, "a");
    if (!file)
        return;
    fputs(PLUGIN_LABEL "\n", file);
    fclose(file);
}
#endif

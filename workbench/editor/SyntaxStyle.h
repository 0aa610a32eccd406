#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// One named format of the SQL lexer: the font, its colour and a background. An invalid background means
// "the editor's paper", so recolouring the paper also recolours every style that does not set its own.
struct SyntaxStyle
{
    QString name;
    QFont font;
    QColor color;
    QColor background;

    bool operator==(const SyntaxStyle &other) const
    {
        return name == other.name && font == other.font && color == other.color && background == other.background;
    }
};

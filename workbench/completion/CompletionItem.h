#pragma once

#include <QString>

// One row of the completion list: the candidate, the text of its second column and the image that tells
// where it came from.
struct CompletionItem
{
    QString caption;
    QString subItem;
    int image = 0;
    // What an insertion writes when it differs from the caption (a name quoted for the connection).
    QString text;

    QString insertText() const { return text.isEmpty() ? caption : text; }

    bool operator==(const CompletionItem &other) const = default;
};

// Images of the completion rows, one per source.
namespace CompletionImage {
constexpr int TemplateWord = 161;
constexpr int Snippet = 162;
constexpr int TableColumn = 163;
constexpr int Table = 65;
constexpr int Module = 180;
// Sources of the editor itself.
constexpr int Keyword = 164;
constexpr int ScriptWord = 165;
constexpr int Field = 166;
} // namespace CompletionImage

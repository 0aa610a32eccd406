#pragma once

// Connects the Options dialog's SQL Editor page to the editors' syntax analysers: the preview analyser it edits,
// its sample editor, the lexer files, the colour schemas and the copy into the editors' analyser at Ok.
// EditorStyles offers them to the dialog, which cannot see the editor; the program installs it at start.

#include "foundation/controls/TColorSelector.h"
#include "shell/colours/ColourFormat.h"
#include "shell/colours/FontSchemas.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/editor/TAnalizerDataModule.h"

#include <QList>
#include <algorithm>

namespace EditorColours {

inline ColourFormat formatOf(const SyntaxStyle &style)
{
    ColourFormat format;
    format.name = style.name;
    format.font = FontSpec::fromQFont(style.font, TColorSelector::fromQColor(style.color));
    format.background =
        style.background.isValid() ? TColorSelector::fromQColor(style.background) : ColourFormat::NoBackground;
    return format;
}

// The format over the style it replaces, whose other font attributes stay. The editor's own background must be a
// colour; any other format with a system colour draws on the paper.
inline SyntaxStyle styleOf(const ColourFormat &format, const SyntaxStyle &base)
{
    SyntaxStyle style = base;
    if (!format.font.name.isEmpty())
        style.font.setFamily(format.font.name);
    if (format.font.size > 0)
        style.font.setPointSize(format.font.size);
    style.font.setBold(format.font.style & FontSpec::Bold);
    style.font.setItalic(format.font.style & FontSpec::Italic);
    style.font.setUnderline(format.font.style & FontSpec::Underline);
    style.font.setStrikeOut(format.font.style & FontSpec::StrikeOut);
    style.color = ColourFormat::isSystemColor(format.font.color) ? QColor(Qt::black)
                                                                 : TColorSelector::toQColor(format.font.color);
    const bool isPaper = base.name.compare(SyntaxStyleModel::defaultStyleName(), Qt::CaseInsensitive) == 0;
    if (!ColourFormat::isSystemColor(format.background))
        style.background = TColorSelector::toQColor(format.background);
    else
        style.background = isPaper ? TColorSelector::toQColor(ColourFormat::White) : QColor();
    return style;
}

inline QList<ColourFormat> formatsOf(const SyntaxStyleModel &model)
{
    QList<ColourFormat> formats;
    for (int i = 0; i < model.count(); ++i)
        formats.append(formatOf(model.style(i)));
    return formats;
}

inline void applyFormats(SyntaxStyleModel &model, const QList<ColourFormat> &formats)
{
    SyntaxStyleModel changed;
    changed.assign(model);
    for (const ColourFormat &format : formats) {
        if (const SyntaxStyle *base = changed.find(format.name))
            changed.setStyle(styleOf(format, *base));
    }
    // One report to the editors for the whole schema.
    model.assign(changed);
}

// A sample editor that follows the preview analyser.
inline QWidget *createPreview(TAnalizerDataModule &module)
{
    auto *editor = new SyntaxEditor;
    editor->setObjectName(QStringLiteral("DemoEditor"));
    editor->setText(TAnalizerDataModule::DemoSample());
    editor->setModified(false);
    editor->applyStyles(module.DemoAnalyzer);
    QObject::connect(&module.DemoAnalyzer, &SyntaxStyleModel::stylesChanged, editor,
                     [editor, &module] { editor->applyStyles(module.DemoAnalyzer); });
    return editor;
}

// The editors' formats as the last Ok left them.
inline void loadEditorStyles(TAnalizerDataModule &module = TAnalizerDataModule::instance())
{
    applyFormats(module.RealAnalyzer,
                 FontSchemas::loadFormats(FontSchemas::EditorStylesGroup, formatsOf(module.RealAnalyzer)));
}

} // namespace EditorColours

/*
 * Serves the Options dialog's editor colours over the shared TAnalizerDataModule. The dialog edits
 * only DemoAnalyzer; formatNames() first resets it from RealAnalyzer, so a session starts from the
 * editors' current styles. Format, lexer and schema calls read or change that copy. applyStyles()
 * copies it into RealAnalyzer and stores its formats under EditorStylesGroup.
 */
#include "workbench/editor/EditorStyles.h"

#include "workbench/editor/EditorColours.h"

namespace {

TAnalizerDataModule &module()
{
    return TAnalizerDataModule::instance();
}

} // namespace

QStringList EditorStyles::formatNames()
{
    // Resets the preview on each call, discarding edits not yet applied.
    module().DemoAnalyzer.assign(module().RealAnalyzer);
    QStringList names;
    for (int i = 0; i < module().DemoAnalyzer.count(); ++i)
        names.append(module().DemoAnalyzer.style(i).name);
    return names;
}

std::optional<ColourFormat> EditorStyles::format(const QString &name)
{
    const SyntaxStyle *style = module().DemoAnalyzer.find(name);
    return style ? std::optional(EditorColours::formatOf(*style)) : std::nullopt;
}

void EditorStyles::setFormat(const ColourFormat &format)
{
    // A format whose name the analyser does not have is skipped by applyFormats().
    EditorColours::applyFormats(module().DemoAnalyzer, {format});
}

QWidget *EditorStyles::createPreview()
{
    return EditorColours::createPreview(module());
}

void EditorStyles::loadLexer(const QString &file)
{
    // A missing or foreign lexer file leaves the preview as it is.
    module().DemoAnalyzer.loadFromFile(file);
}

void EditorStyles::applyStyles()
{
    module().RealAnalyzer.assign(module().DemoAnalyzer);
    // These stored formats are what loadEditorStyles() applies to the editors' analyser.
    FontSchemas::saveFormats(FontSchemas::EditorStylesGroup, EditorColours::formatsOf(module().RealAnalyzer));
}

void EditorStyles::saveFontSchema(const QString &name)
{
    FontSchemas::SaveFontSchema(name, EditorColours::formatsOf(module().DemoAnalyzer));
}

void EditorStyles::loadFontSchema(const QString &name)
{
    EditorColours::applyFormats(module().DemoAnalyzer,
                                FontSchemas::LoadFontSchema(name, EditorColours::formatsOf(module().DemoAnalyzer)));
}

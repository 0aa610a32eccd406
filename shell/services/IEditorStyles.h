#pragma once

// The SQL editors' colours as the Options dialog edits them: a preview copy of the editors' syntax analyser,
// which lives above the shell, and the schemas it is saved to.

#include "foundation/services/Service.h"
#include "shell/colours/ColourFormat.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

class IEditorStyles
{
public:
    static constexpr const char *serviceName = "editor styles";

    virtual ~IEditorStyles() = default;

    // The display names of the preview's formats, after the preview was copied from the editors' analyser.
    virtual QStringList formatNames() = 0;
    // A format of the preview by display name (nothing for an unknown name), and its replacement.
    virtual std::optional<ColourFormat> format(const QString &name) = 0;
    virtual void setFormat(const ColourFormat &format) = 0;
    // A sample editor drawn with the preview; nullptr when there is none.
    virtual QWidget *createPreview() = 0;
    // Loads a ".lex" file into the preview.
    virtual void loadLexer(const QString &file) = 0;
    // Copies the preview into the editors' analyser.
    virtual void applyStyles() = 0;
    // Write and read a colour schema of the preview, by name.
    virtual void saveFontSchema(const QString &name) = 0;
    virtual void loadFontSchema(const QString &name) = 0;
};

inline IEditorStyles &editorStyles()
{
    return Service<IEditorStyles>::get();
}

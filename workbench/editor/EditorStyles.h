#pragma once

#include "shell/services/IEditorStyles.h"

// The Options dialog's editor colours over the program's analysers: the demo analyser is the preview, the real
// one the editors'.
class EditorStyles : public IEditorStyles
{
public:
    QStringList formatNames() override;
    std::optional<ColourFormat> format(const QString &name) override;
    void setFormat(const ColourFormat &format) override;
    QWidget *createPreview() override;
    void loadLexer(const QString &file) override;
    void applyStyles() override;
    void saveFontSchema(const QString &name) override;
    void loadFontSchema(const QString &name) override;
};

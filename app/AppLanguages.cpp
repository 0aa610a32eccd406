/*
 * Passes language requests to the shared window returned by TLangForm::LangForm().
 */
#include "app/AppLanguages.h"

#include "shell/languages/TLangForm.h"

void AppLanguages::changeLanguage(const QString &file)
{
    TLangForm::LangForm()->ChangeLang(file);
}

void AppLanguages::showLanguages()
{
    TLangForm::LangForm()->exec();
}

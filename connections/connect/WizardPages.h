#pragma once

// The page order of the connection wizard. Pages: 0 type of connection, 1 provider or connection string,
// 2 data source, 3 authentication, 4 connection name, 5 schema. A custom connection string skips pages 2 and 3.
namespace WizardPages {

constexpr int LastPage = 5;

enum Choice { InstalledProviders = 0, CustomString = 1, OdbcSources = 2 };

// The page after page; LastPage + 1 means the wizard is finished.
int next(int page, int choice);
// The page before page; never below 0.
int previous(int page, int choice);

} // namespace WizardPages

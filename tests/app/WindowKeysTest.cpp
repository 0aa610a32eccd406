// Every window with a command table of its own, as it opens: one command per key, and no caption that names a key
// its command lacks. The main window with its tool windows and the editor tab are checked together in
// ProgramKeysTest.
#include "connections/designer/TTabForm.h"
#include "connections/tree/TConnectCenter.h"
#include "shell/TDbFilter.h"
#include "shell/console/TCmdForm.h"
#include "transfer/chart/TChartForm.h"
#include "transfer/form/TformGen.h"
#include "transfer/map/TDataMapForm.h"
#include "transfer/pump/TPumpForm.h"
#include "transfer/report/TRForm.h"
#include "transfer/report/TRepoForm.h"
#include "transfer/web/TWebEM.h"
#include "workbench/describe/TIForm.h"
#include "workbench/history/THistoryForm.h"
#include "workbench/params/TFParam.h"
#include "workbench/results/TBlobFrm.h"
#include "workbench/results/TExForm.h"
#include "workbench/snippets/TPatternForm.h"
#include "workbench/sqlform/TSQLForm.h"
#include "workbench/table/THideForm.h"
#include "workbench/table/TTblForm.h"
#include "workbench/unittests/TUnitForm.h"

#include <QAction>
#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One window under test: a name for gtest, a factory that builds a fresh instance, and whether its
// captions may name tree keys the actions lack.
struct WindowCase
{
    const char *name;
    // The factory returns a new window the test takes ownership of, so each test instance checks
    // one freshly built window.
    std::function<QWidget *()> make;
    // The snippet and report trees take F2 and F5 as keys of the tree itself, which the captions name.
    bool treeKeys = false;
};

TDbFilter &historyFilter()
{
    // A single function-static filter outlives every History window built from it, because the
    // window only receives a reference.
    static TDbFilter filter;
    return filter;
}

// Only Snippets and Report set treeKeys, since their trees handle F2 and F5 themselves while the
// captions still name those keys.
const WindowCase windowCases[] = {
    {"SqlEditor", [] { return new TSQLForm; }},
    {"History", [] { return new THistoryForm(historyFilter()); }},
    {"Result", [] { return new TExForm; }},
    {"Value", [] { return new TBlobFrm; }},
    {"Fields", [] { return new THideForm; }},
    {"Table", [] { return new TTblForm; }},
    {"Parameters", [] { return new TFParam; }},
    {"Description", [] { return new TIForm; }},
    {"Snippets", [] { return new TPatternForm; }, true},
    {"UnitTests", [] { return new TUnitForm; }},
    {"Console", [] { return new TCmdForm; }},
    {"Chart", [] { return new TChartForm; }},
    {"EntryForm", [] { return new TformGen; }},
    {"DatabaseMap", [] { return new TDataMapForm; }},
    {"Pump", [] { return new TPumpForm; }},
    {"Report", [] { return new TRForm; }, true},
    {"Reports", [] { return new TRepoForm; }},
    {"WebService", [] { return new TWebEM; }},
    {"ConnectionPane", [] { return new TConnectCenter; }},
    {"TableDesigner", [] { return new TTabForm; }},
};

class WindowKeysTest : public testing::TestWithParam<WindowCase>
{
};

TEST_P(WindowKeysTest, EveryKeyRunsOneCommandAndCaptionsNameOnlyKeysTheyHave)
{
    // The unique_ptr deletes the window at the end of each case, so windows do not pile up across
    // instances.
    const std::unique_ptr<QWidget> window(GetParam().make());
    QHash<QKeySequence, QSet<QString>> owners;
    // findChildren searches recursively, so actions of nested panes and tool bars are checked
    // along with the window's own.
    for (const QAction *action : window->findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts())
            owners[key].insert(action->objectName().toLower());
        // A caption names its key after a tab character, for example "Open\tCtrl+O", and that part
        // must match one of the action's real shortcuts.
        const qsizetype tab = action->text().indexOf(u'\t');
        // treeKeys skips only this caption check; those windows still face the duplicate-key check
        // below.
        if (tab >= 0 && !GetParam().treeKeys) {
            // NativeText parses the key as the platform displays it, the way the caption would
            // show it.
            const QKeySequence named(action->text().mid(tab + 1), QKeySequence::NativeText);
            EXPECT_TRUE(action->shortcuts().contains(named)) << action->objectName().toStdString();
        }
    }
    // On failure the key and every command name sharing it are printed, so the clash can be found
    // without a debugger.
    for (auto key = owners.cbegin(); key != owners.cend(); ++key)
        EXPECT_EQ(key->size(), 1) << key.key().toString().toStdString() << ": "
                                  << QStringList(key->cbegin(), key->cend()).join(u", ").toStdString();
}

// Each case is named by its name field, so a failure names the window.
INSTANTIATE_TEST_SUITE_P(Windows, WindowKeysTest, testing::ValuesIn(windowCases),
                         [](const testing::TestParamInfo<WindowCase> &info) { return info.param.name; });

} // namespace

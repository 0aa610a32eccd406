/*
 * Checks, for several dialogs and wizards, that minimizing a window and restoring it keeps what
 * was typed into it. Each RestoreCase builds its window, shows it, puts input in, and returns the
 * window together with a function that reads that input back as a string. The test takes a
 * reading, minimizes the window, restores it, and compares a second reading with the first. The
 * suite draws its cases from restoreCases and names each run after the case's name, which PrintTo
 * also prints. Each window is held in a shared pointer that its reader lambda also captures, so
 * the window lives as long as its reader.
 */
#include "connections/designer/TTabForm.h"
#include "connections/dialogs/TGrantFormA.h"
#include "connections/dialogs/TProcForm.h"
#include "connections/wizards/TCheckedTreeView.h"
#include "connections/wizards/TWzdDDLForm.h"
#include "connections/wizards/TWzdKey.h"
#include "tests/connections/TreeFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A window with input in it, and what that input reads as.
struct OpenWindow
{
    // Shared because the input reader captures it as well; the window stays alive while either
    // copy does.
    std::shared_ptr<QDialog> window;
    // Returns a std::string, so gtest can compare and print the two readings.
    std::function<std::string()> input;
};

struct RestoreCase
{
    // Becomes the test-name suffix, so it must hold only letters, digits and underscores, as gtest
    // requires, and must differ between cases.
    const char *name;
    // Shows the window as the program does and types into it.
    std::function<OpenWindow()> open;
};

// Lets gtest print a case by its name in failure messages; the struct's std::function member could
// not be printed.
void PrintTo(const RestoreCase &c, std::ostream *out)
{
    *out << c.name;
}

class WindowRestoreTest : public TreeFixture, public testing::WithParamInterface<RestoreCase>
{
};

// Minimizing and restoring is the system's showing, not the program's: nothing typed is lost.
TEST_P(WindowRestoreTest, RestoringFromMinimizedKeepsTheInput)
{
    // open() has already shown the window and typed into it; this reading is the reference.
    const OpenWindow open = GetParam().open();
    const std::string before = open.input();
    // A round trip through the minimized state; afterwards the window must be visible again and
    // read the same.
    open.window->showMinimized();
    open.window->showNormal();
    EXPECT_TRUE(open.window->isVisible());
    EXPECT_EQ(open.input(), before);
}

const RestoreCase restoreCases[] = {
    {"TableDesignerInCreateMode",
     [] {
         auto form = std::make_shared<TTabForm>();
         form->setCreateMode();
         form->show();
         // The cell is written in the Design model and then drawn by renderGrid; the reader checks
         // the model's cell.
         form->Design.setCell(1, TableDesign::NameColumn, "id");
         form->renderGrid();
         return OpenWindow{form, [form] { return form->Design.cell(1, TableDesign::NameColumn).toStdString(); }};
     }},
    {"ProcedureName",
     [] {
         auto form = std::make_shared<TProcForm>();
         form->show();
         form->ProcName->setText("P1");
         return OpenWindow{form, [form] { return form->ProcName->text().toStdString(); }};
     }},
    {"GrantOrRevokeChoice",
     [] {
         auto form = std::make_shared<TGrantFormA>();
         form->show();
         // The reader reports the shown text of the choice, not its index.
         form->RType->setCurrentIndex(1);
         return OpenWindow{form, [form] { return form->RType->currentText().toStdString(); }};
     }},
    {"ConstraintWizardPage",
     [] {
         auto wizard = std::make_shared<TWzdKey>();
         wizard->show();
         // A click on Next changes the current page, so the reading is the page number the click
         // reached.
         QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
         return OpenWindow{wizard, [wizard] { return std::to_string(wizard->currentPage()); }};
     }},
    {"DdlWizardTicks",
     [] {
         auto pane = std::make_shared<QTreeWidget>();
         auto *connection = new QTreeWidgetItem(pane.get(), {"test db"});
         new QTreeWidgetItem(connection, {"Tables (1)"});
         auto wizard = std::make_shared<TWzdDDLForm>();
         // The source tree holds one connection item with one child; pane is captured by value, so
         // the tree lives as long as the wizard's sourceTree function.
         wizard->sourceTree = [pane] { return pane.get(); };
         wizard->show();
         // Everything is unticked, so the reading is the tick state of the first top-level item
         // after the untick.
         wizard->DbTree->tickAll(false);
         return OpenWindow{
             wizard, [wizard] { return std::to_string(TCheckedTreeView::isTicked(wizard->DbTree->topLevelItem(0))); }};
     }},
};

// The fourth argument names each run after its case, e.g.
// Forms/WindowRestoreTest.RestoringFromMinimizedKeepsTheInput/ProcedureName.
INSTANTIATE_TEST_SUITE_P(Forms, WindowRestoreTest, testing::ValuesIn(restoreCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

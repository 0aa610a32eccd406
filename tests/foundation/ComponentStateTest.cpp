/*
 * Checks that TINISave saves the state of a window's child controls under a registry key built
 * from a given name, and restores it into a second, freshly built window whose controls carry the
 * same object names. It also checks that TDataKeeper does the same on its own once a window has
 * loaded. Form builds one control of each supported kind. Each test saves from one Form and loads
 * into another, or inspects the stored values through the Registry helpers. The save mask chooses
 * which properties travel, and every key sits under TINISave::KeyPrefix in one shared store.
 */
#include "foundation/state/TDataKeeper.h"
#include "foundation/state/TINISave.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test keeps its state under a key of its own, so the shared store needs no cleaning.
QString uniqueName(const char *name)
{
    // The counter runs for the whole process, so repeated calls with the same name, as in the
    // EdgeCases loop, still give distinct keys.
    static int serial = 0;
    return QStringLiteral("ComponentStateTest%1%2").arg(QLatin1String(name)).arg(++serial);
}

// A value as the store holds it, "<absent>" when missing.
QString stored(const QString &key, const QString &value)
{
    Registry registry;
    // The leading backslash makes the path start at the root. Both the key and the value must
    // exist for the stored text to be returned.
    if (!registry.openKeyReadOnly(u'\\' + key) || !registry.valueExists(value))
        return QStringLiteral("<absent>");
    return registry.readString(value);
}

RegistryValueType storedType(const QString &key, const QString &value)
{
    Registry registry;
    // None stands for a key that cannot be opened, so a wrong type can be told apart from a
    // missing key.
    return registry.openKeyReadOnly(u'\\' + key) ? registry.valueType(value) : RegistryValueType::None;
}

// Creates a child of the form, sets the object name that the stored state is filed under, and adds
// it to the layout; the form owns it.
template <typename T> T *add(QWidget &form, const char *name)
{
    auto *widget = new T(&form);
    widget->setObjectName(QLatin1String(name));
    form.layout()->addWidget(widget);
    return widget;
}

// One control of each kind the store knows, with the values a fresh window starts with.
struct Form
{
    Form()
    {
        form.setLayout(new QVBoxLayout);
        edit = add<QLineEdit>(form, "edit");
        check = add<QCheckBox>(form, "check");
        check->setText("Check");
        combo = add<QComboBox>(form, "combo");
        combo->setEditable(true);
        dropDown = add<QComboBox>(form, "dropDown");
        // A fixed list, so that loading must replace it with the saved items p and q.
        dropDown->addItems({"x", "y", "z"});
        memo = add<QPlainTextEdit>(form, "memo");
        view = add<QTreeWidget>(form, "view");
        // Three columns to match the labels; one edge case shrinks this to two to check how the
        // saved header is applied.
        view->setColumnCount(3);
        view->setHeaderLabels({"A", "B", "C"});
        checkList = add<QListWidget>(form, "checkList");
        for (const char *text : {"one", "two"}) {
            auto *item = new QListWidgetItem(QLatin1String(text), checkList);
            // The items are made checkable so that saved check states have somewhere to go on
            // load.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        pages = add<QTabWidget>(form, "pages");
        pages->addTab(new QWidget, "p1");
        pages->addTab(new QWidget, "p2");
        spin = add<QSpinBox>(form, "spin");
        spin->setRange(0, 100);
        label = add<QLabel>(form, "label");
        label->setText("Label");
        // A button group is not a widget, so it is parented to the form and named directly, while
        // its radio buttons go into the layout.
        radios = new QButtonGroup(&form);
        radios->setObjectName("radios");
        for (const char *text : {"r1", "r2"}) {
            auto *radio = new QRadioButton(QLatin1String(text), &form);
            form.layout()->addWidget(radio);
            radios->addButton(radio);
        }
    }

    QWidget form;
    QLineEdit *edit;
    QCheckBox *check;
    QComboBox *combo;
    QComboBox *dropDown;
    QPlainTextEdit *memo;
    QTreeWidget *view;
    QListWidget *checkList;
    QTabWidget *pages;
    QSpinBox *spin;
    QLabel *label;
    QButtonGroup *radios;
};

TEST(ComponentState, RoundTripOfEveryKindOfControl)
{
    const QString name = uniqueName("roundtrip");
    {
        // The saved window is built and destroyed inside this block, so the loaded window can get
        // its values only from the store.
        Form saved;
        saved.edit->setText("typed text");
        saved.edit->setToolTip("edit hint");
        saved.edit->setEnabled(false);
        saved.check->setChecked(true);
        saved.combo->addItems({"a", "b", "c"});
        saved.combo->setEditText("free text");
        saved.dropDown->clear();
        saved.dropDown->addItems({"p", "q"});
        saved.dropDown->setCurrentIndex(1);
        saved.memo->setPlainText("line 1\nline 2");
        saved.view->addTopLevelItem(new QTreeWidgetItem(QStringList{"i0", "s00", "s01"}));
        saved.view->addTopLevelItem(new QTreeWidgetItem(QStringList{"i1"}));
        saved.checkList->item(1)->setCheckState(Qt::Checked);
        saved.checkList->item(0)->setText("first");
        saved.pages->setCurrentIndex(1);
        saved.spin->setValue(42);
        saved.label->setText("Changed label");
        saved.radios->buttons().at(1)->setChecked(true);
        // Both sides use TDataKeeper::DefaultMask; under it this test expects the tooltip, the
        // disabled state and the label text to come back as well.
        TINISave ini(name);
        ini.Setmask(TDataKeeper::DefaultMask);
        ini.Save(&saved.form);
    }

    Form loaded;
    TINISave ini(name);
    ini.Setmask(TDataKeeper::DefaultMask);
    ini.Load(&loaded.form);

    EXPECT_EQ(loaded.edit->text(), "typed text");
    EXPECT_EQ(loaded.edit->toolTip(), "edit hint");
    EXPECT_FALSE(loaded.edit->isEnabled());
    EXPECT_TRUE(loaded.check->isChecked());
    EXPECT_EQ(loaded.combo->count(), 3);
    EXPECT_EQ(loaded.combo->itemText(2), "c");
    EXPECT_EQ(loaded.combo->currentText(), "free text");
    ASSERT_EQ(loaded.dropDown->count(), 2);
    EXPECT_EQ(loaded.dropDown->currentText(), "q");
    EXPECT_EQ(loaded.memo->toPlainText(), "line 1\nline 2");
    // Each top-level item brings back its caption and sub-item texts; i1 had only its first column
    // filled.
    ASSERT_EQ(loaded.view->topLevelItemCount(), 2);
    EXPECT_EQ(loaded.view->topLevelItem(0)->text(0), "i0");
    EXPECT_EQ(loaded.view->topLevelItem(0)->text(2), "s01");
    EXPECT_EQ(loaded.view->topLevelItem(1)->text(0), "i1");
    EXPECT_EQ(loaded.checkList->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(loaded.checkList->item(0)->text(), "first");
    EXPECT_EQ(loaded.pages->currentIndex(), 1);
    EXPECT_EQ(loaded.spin->value(), 42);
    EXPECT_EQ(loaded.label->text(), "Changed label");
    EXPECT_EQ(loaded.radios->checkedButton(), loaded.radios->buttons().at(1));
}

TEST(ComponentState, StoredForms)
{
    const QString name = uniqueName("forms");
    Form saved;
    saved.combo->addItems({"a", "b", "c"});
    saved.check->setChecked(true);
    saved.edit->setText("t");
    TINISave ini(name);
    ini.Save(&saved.form);

    // State lives under KeyPrefix plus the name, with one subkey per control, named by its object
    // name.
    const QString key = TINISave::KeyPrefix + name;
    // Count holds 2 for the three items, which are stored as Items 0 to Items 2. Items use the
    // expandable-string type while Count is a plain string, and true flags are stored as 1.
    EXPECT_EQ(stored(key + "\\combo", "Count"), "2");
    EXPECT_EQ(stored(key + "\\combo", "Items 0"), "a");
    EXPECT_EQ(stored(key + "\\combo", "Items 2"), "c");
    EXPECT_EQ(storedType(key + "\\combo", "Items 2"), RegistryValueType::ExpandString);
    EXPECT_EQ(storedType(key + "\\combo", "Count"), RegistryValueType::String);
    EXPECT_EQ(stored(key + "\\check", "Checked"), "1");
    EXPECT_EQ(stored(key + "\\edit", "Enabled"), "1");
    EXPECT_EQ(stored(key + "\\edit", "Text"), "t");
    // The default mask leaves hints, captions and visibility alone.
    EXPECT_EQ(stored(key + "\\edit", "Hint"), "<absent>");
    EXPECT_EQ(stored(key + "\\check", "Caption"), "<absent>");
    EXPECT_EQ(stored(key + "\\edit", "Visible"), "<absent>");
}

TEST(ComponentState, EdgeCases)
{
    // Each case edits the window to be saved, prepares the fresh window, and checks it after
    // loading, all under the case's own mask.
    struct Case
    {
        const char *name;
        std::function<void(Form &)> before; // on the saved window
        std::function<void(Form &)> fresh;  // on the loaded window before loading
        std::function<void(const Form &)> check;
        TSaveMasks mask = TDataKeeper::DefaultMask;
    };
    const Case cases[] = {
        {"combo without items leaves the loaded items alone", [](Form &) {},
         [](Form &f) { f.combo->addItems({"kept"}); },
         [](const Form &f) {
             ASSERT_EQ(f.combo->count(), 1);
             EXPECT_EQ(f.combo->itemText(0), "kept");
         }},
        {"more saved columns than the view has restore only its own titles",
         [](Form &f) {
             // The saved header has three titles but the loaded view has two columns; loading sets
             // only the titles of existing columns and adds none.
             f.view->setHeaderLabels({"X", "Y", "Z"});
         },
         [](Form &f) { f.view->setColumnCount(2); },
         [](const Form &f) {
             EXPECT_EQ(f.view->columnCount(), 2);
             EXPECT_EQ(f.view->headerItem()->text(0), "X");
             EXPECT_EQ(f.view->headerItem()->text(1), "Y");
         }},
        {"a memo loads only its text",
         [](Form &f) {
             // Under this mask only the memo's text is restored; its tooltip and enabled state
             // keep the fresh window's values.
             f.memo->setPlainText("memo text");
             f.memo->setToolTip("memo hint");
             f.memo->setEnabled(false);
         },
         [](Form &) {},
         [](const Form &f) {
             EXPECT_EQ(f.memo->toPlainText(), "memo text");
             EXPECT_EQ(f.memo->toolTip(), "");
             EXPECT_TRUE(f.memo->isEnabled());
         },
         TSaveMasks(511)},
        {"a view without stored state keeps its items", [](Form &f) { f.view->setObjectName("otherView"); },
         [](Form &f) { f.view->addTopLevelItem(new QTreeWidgetItem(QStringList{"mine"})); },
         [](const Form &f) {
             // The saved view had another object name, so nothing is stored under view and the
             // item added before loading survives.
             ASSERT_EQ(f.view->topLevelItemCount(), 1);
             EXPECT_EQ(f.view->topLevelItem(0)->text(0), "mine");
         }},
        {"hidden and captions with the full mask",
         [](Form &f) {
             // Under this mask the check box caption and the label's hidden state are restored,
             // while the edit, saved visible, stays visible.
             f.check->setText("Other caption");
             f.label->setVisible(false);
         },
         [](Form &) {},
         [](const Form &f) {
             EXPECT_EQ(f.check->text(), "Other caption");
             EXPECT_TRUE(f.label->isHidden());
             EXPECT_FALSE(f.edit->isHidden());
         },
         TSaveMasks(510)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new key for each case, so one case's saved state cannot feed the next.
        const QString name = uniqueName("edge");
        {
            Form saved;
            c.before(saved);
            TINISave ini(name);
            ini.Setmask(c.mask);
            ini.Save(&saved.form);
        }
        Form loaded;
        c.fresh(loaded);
        TINISave ini(name);
        ini.Setmask(c.mask);
        ini.Load(&loaded.form);
        c.check(loaded);
    }
}

TEST(ComponentState, WindowPositionWithDefaults)
{
    const QString name = uniqueName("position");
    QWidget window;
    TINISave ini(name);
    // Nothing is saved under this name yet, so Loadposition falls back to position 0,0 and size
    // 300 by 300.
    ini.Loadposition(&window);
    EXPECT_EQ(window.pos(), QPoint(0, 0));
    EXPECT_EQ(window.size(), QSize(300, 300));

    window.move(40, 50);
    window.resize(320, 240);
    // With only the window-position flag set, the geometry goes into a Windows subkey, with Width
    // among its values.
    ini.Setmask(TSaveMasks{TSaveMask::SmWindowPosition});
    ini.Save(&window);
    EXPECT_EQ(stored(TINISave::KeyPrefix + name + "\\Windows", "Width"), "320");

    QWidget again;
    // The same TINISave loads into a new widget, which takes the stored position and size.
    ini.Load(&again);
    EXPECT_EQ(again.pos(), QPoint(40, 50));
    EXPECT_EQ(again.size(), QSize(320, 240));
}

TEST(ComponentState, ExportFileRestoresADeletedKey)
{
    const QString name = uniqueName("export");
    TempDir dir;
    const QString file = dir.file("state.reg");
    TINISave ini(name);
    // A quote, a backslash and a line break in the text test the escaping used by the export file.
    ini.Writestring("edit", "Text", "quoted \"\\ text\nline");
    ini.Writeint("edit", "Count", -7);
    ini.Writebool("box", "Checked", true);
    // Extracttofile writes the key out to a file; Deletefile then removes the key, so the read
    // falls back to its default until the import.
    ini.Extracttofile(file);

    ini.Deletefile();
    EXPECT_EQ(ini.Readstring("edit", "Text", "<absent>"), "<absent>");

    ini.Importfromfile(file);
    EXPECT_EQ(ini.Readstring("edit", "Text", "<absent>"), "quoted \"\\ text\nline");
    EXPECT_EQ(ini.Readint("edit", "Count", 0), -7);
    EXPECT_TRUE(ini.Readbool("box", "Checked", false));

    put(dir.file("other.txt"), "not an export\r\n");
    // A file that is not an export must make Importfromfile throw.
    EXPECT_ANY_THROW(ini.Importfromfile(dir.file("other.txt")));
}

class DataKeeperTest : public testing::Test
{
protected:
    DataKeeperTest()
    {
        // The keeper is a child of the form, so the form deletes it.
        keeper = new TDataKeeper(&form);
        form.setLayout(new QVBoxLayout);
        edit = add<QLineEdit>(form, "edit");
        action = new QAction("menu item", &form);
        action->setObjectName("action");
        button = add<QPushButton>(form, "button");
        // Each test uses its own key, and the mask saves only text.
        keeper->setRegPath(TINISave::KeyPrefix + uniqueName("keeper"));
        keeper->setMask(TSaveMasks{TSaveMask::SmText});
    }

    QString storedText() const { return stored(keeper->RegPath() + "\\edit", "Text"); }

    QWidget form;
    TDataKeeper *keeper;
    QLineEdit *edit;
    QAction *action;
    QPushButton *button;
};

TEST_F(DataKeeperTest, BusyUntilLoadedThenRunTimeChangesSave)
{
    // Until Loaded() the keeper is busy, so changes to controls and new child widgets trigger no
    // save.
    EXPECT_TRUE(keeper->isBusy());
    edit->setText("before load");
    add<QPushButton>(form, "early"); // built with the window: saves nothing
    EXPECT_EQ(storedText(), "<absent>");

    int before = 0;
    int after = 0;
    keeper->OnBeforeLoad = [&] { ++before; };
    keeper->OnAfterLoad = [&] { ++after; };
    // Loaded() runs each hook exactly once, around loading the stored state, and ends the busy
    // phase.
    keeper->Loaded();
    EXPECT_FALSE(keeper->isBusy());
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);

    edit->setText("menu item removed");
    // Deleting a QAction is not a child-widget change, so nothing is saved.
    delete action;
    EXPECT_EQ(storedText(), "<absent>");

    edit->setText("button removed");
    // Deleting a child widget after loading saves the window, including the text set just before.
    delete button;
    EXPECT_EQ(storedText(), "button removed");

    edit->setText("button added");
    // Adding a child widget also triggers a save.
    new QPushButton(&form);
    EXPECT_EQ(storedText(), "button added");

    QWidget other;
    // A second window with an edit of the same name, using the same key and mask, takes the saved
    // text when it loads.
    auto *restored = new TDataKeeper(&other);
    other.setLayout(new QVBoxLayout);
    auto *otherEdit = add<QLineEdit>(other, "edit");
    restored->setRegPath(keeper->RegPath());
    restored->setMask(keeper->Mask());
    restored->Loaded();
    EXPECT_EQ(otherEdit->text(), "button added");
}

TEST_F(DataKeeperTest, InactiveKeeperNeverTouchesTheStore)
{
    // An inactive keeper skips loading and its hook. Neither removing a child nor an explicit
    // save() writes the store, and the window keeps its text.
    keeper->setActive(false);
    int before = 0;
    keeper->OnBeforeLoad = [&] { ++before; };
    edit->setText("kept in the window");
    keeper->Loaded();
    EXPECT_FALSE(keeper->isBusy());
    EXPECT_EQ(before, 0);
    delete button;
    keeper->save();
    EXPECT_EQ(storedText(), "<absent>");
    EXPECT_EQ(edit->text(), "kept in the window");
}

} // namespace

/*
 * Tests how FormState stores QTreeWidget rows and form controls in the Cfg settings store and
 * reads them back. A list is saved under a prefix: a row count, then each row's caption, check
 * mark, image index and sub-items, each in a setting of its own. saveRows, saveRowChanges and
 * loadStoredRows work on the same settings without a widget. Each test takes fresh setting names
 * from unique() and reads the store through stored(), so cached values cannot hide what was
 * written. The last argument of the save calls decides whether the read cache follows the write,
 * and every save or load is expected to leave Cfg::CacheOnSet on afterwards.
 */
#include "foundation/settings/FormState.h"
#include "foundation/settings/Cfg.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Row = FormState::ListViewRow;

// Every test uses its own setting names, so the shared store of the test run needs no cleaning.
QString unique(const char *name)
{
    // The counter is shared by all names, so unique("list") then unique("Named") give
    // FormStateTest\list1 and FormStateTest\Named2.
    static int serial = 0;
    return QStringLiteral("FormStateTest\\%1%2").arg(QLatin1String(name)).arg(++serial);
}

// Reads what reached the store, not what the read cache holds.
QString stored(const QString &name)
{
    // "<absent>" is what the cases compare against for a setting that was never written.
    Cfg::Cache().ClearRules();
    return Cfg::GetString(name, QStringLiteral("<absent>"));
}

void fill(QTreeWidget &list, const QList<Row> &rows)
{
    // Check marks are set here from each row's flag, so the saved list carries them.
    FormState::addItemRows(&list, rows);
    for (int i = 0; i < rows.size(); ++i)
        list.topLevelItem(i)->setCheckState(0, rows.at(i).checked ? Qt::Checked : Qt::Unchecked);
}

TEST(FormState, ListViewRoundTrip)
{
    struct Case
    {
        const char *name;
        QList<Row> rows;
        QList<std::pair<const char *, QString>> settings; // suffix after the prefix, stored text
    };
    // Each row is caption, sub-items, check mark and image index; the third row ends with an empty
    // sub-item, which must still be stored.
    const QList<Row> three = {
        {"a", {"a1", "a2"}, true, 3}, {"b", {"b1", "b2"}, false, -1}, {"c", {"c1", ""}, false, 0}};
    // Count and SubCount hold the highest index, not the number of entries. Three rows store "2",
    // one row "0" and none "-1", and a caption with no sub-items stores SubCount "-1".
    const Case cases[] = {
        {"empty list", {}, {{".Count", "-1"}, {".Item 0", "<absent>"}}},
        {"three items with two sub-items",
         three,
         {{".Count", "2"},
          {".SubCount 0", "1"},
          {".Item 0", "a"},
          {".Checked 0", "TRUE"},
          {".Checked 1", "FALSE"},
          {".Imageindex 0", "3"},
          {".SubItem 0 1", "a2"},
          {".SubItem 2 1", ""}}},
        {"caption alone", {{"only", {}, false, -1}}, {{".Count", "0"}, {".SubCount 0", "-1"}}},
        {"tab and line breaks kept",
         {{"x\ty", {"line 1\r\nline 2"}, false, -1}},
         {{".SubItem 0 0", "line 1\r\nline 2"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = unique("list");
        QTreeWidget source;
        fill(source, c.rows);
        // Saved with the cache flag off, which must still leave CacheOnSet on when the call
        // returns.
        FormState::SaveListViewToConfig(&source, p, false);
        EXPECT_TRUE(Cfg::CacheOnSet);
        for (const auto &[suffix, text] : c.settings)
            EXPECT_EQ(stored(p + suffix), text) << suffix;

        QTreeWidget target;
        // The target already holds a row, which shows that loading appends after the existing
        // items.
        fill(target, {{"existing", {}, false, -1}});
        FormState::LoadListViewFromConfig(&target, p);
        EXPECT_TRUE(Cfg::CacheOnSet);
        // Loading must leave painting of the list enabled once the rows are in.
        EXPECT_TRUE(target.updatesEnabled());
        QList<Row> expected = {{"existing", {}, false, -1}};
        for (Row row : c.rows) {
            row.checked = false; // check marks are not restored
            expected.append(row);
        }
        EXPECT_EQ(FormState::itemRows(&target), expected);
    }
}

TEST(FormState, ListViewNameIsTheDefaultPrefix)
{
    QTreeWidget list;
    list.setObjectName(unique("Named"));
    fill(list, {{"a", {"b"}, false, 1}});
    // With an empty prefix, the list's object name becomes the prefix.
    FormState::SaveListViewToConfig(&list, QString(), true);
    EXPECT_EQ(stored(list.objectName() + ".Item 0"), "a");
    // A null list is accepted and still leaves CacheOnSet on.
    FormState::SaveListViewToConfig(nullptr, QString(), false);
    EXPECT_TRUE(Cfg::CacheOnSet);
}

TEST(FormState, ShorterListHidesOlderRows)
{
    const QString p = unique("shrink");
    QTreeWidget longer;
    fill(longer, {{"1", {}, false, -1}, {"2", {}, false, -1}, {"3", {}, false, -1}});
    FormState::SaveListViewToConfig(&longer, p, false);
    QTreeWidget shorter;
    fill(shorter, {{"one", {}, false, -1}});
    FormState::SaveListViewToConfig(&shorter, p, false);
    // Saving fewer rows leaves the third row's setting in the store. Only Count, now 0, limits
    // what is loaded.
    EXPECT_EQ(stored(p + ".Item 2"), "3");
    QTreeWidget loaded;
    FormState::LoadListViewFromConfig(&loaded, p);
    ASSERT_EQ(loaded.topLevelItemCount(), 1);
    EXPECT_EQ(loaded.topLevelItem(0)->text(0), "one");
}

// Saving only what differs from the rows as stored gives the store the new rows, whatever changed; where the store
// holds another count than the caller thinks, every row is written.
TEST(FormState, SavingTheChangesGivesTheNewRows)
{
    // Three stored rows whose captions, sub-item counts and image indexes the cases change one at
    // a time.
    const QList<Row> before{{"a", {"x", "y"}, false, 1}, {"b", {"z"}, false, 2}, {"c", {}, false, 3}};
    const struct
    {
        const char *name;
        QList<Row> after;
        // What the caller takes to be stored; before, unless another writer came first.
        bool callerKnowsTheStore;
    } cases[] = {
        {"nothing", before, true},
        {"a caption", {{"A", {"x", "y"}, false, 1}, {"b", {"z"}, false, 2}, {"c", {}, false, 3}}, true},
        {"sub-items grown and shrunk",
         {{"a", {"x"}, false, 1}, {"b", {"z", "w", "v"}, false, 2}, {"c", {}, false, 3}},
         true},
        {"an icon and a checked row", {{"a", {"x", "y"}, true, 1}, {"b", {"z"}, false, 7}, {"c", {}, false, 3}}, true},
        {"the first row removed", {{"b", {"z"}, false, 2}, {"c", {}, false, 3}}, true},
        {"rows added", before + QList<Row>{{"d", {"q"}, false, 4}, {"e", {}, false, 5}}, true},
        {"all rows removed", {}, true},
        {"another writer came first", {{"new", {"n"}, false, 9}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = unique("changes");
        FormState::saveRows(p, before, false);
        // Another writer first stores two rows, so the store's count differs from the three rows
        // the caller passes as before, and all rows of after must be written.
        if (!c.callerKnowsTheStore)
            FormState::saveRows(p, {{"other", {"o", "p"}, false, 1}, {"other", {}, false, 1}}, false);
        // after is the wanted content and before what the caller believes is stored; whatever is
        // written, the loaded rows must equal after.
        FormState::saveRowChanges(p, c.after, before, false);
        QList<Row> expected = c.after;
        for (Row &row : expected)
            row.checked = false; // written, not read back
        EXPECT_EQ(FormState::loadStoredRows(p), expected);
    }
}

// Rows and sub-items past one digit are written in the order of their names' texts ("1", "10", "2"): every one of
// them must still be written once, whether all rows are saved, those from a first changed one, or only changes.
TEST(FormState, LongListsComeBackWhole)
{
    // The counts lie on either side of the steps from one digit to two, three and four.
    for (const int count : {1, 9, 10, 11, 100, 101, 1234}) {
        SCOPED_TRACE(count);
        QList<Row> rows;
        for (int i = 0; i < count; ++i) {
            // Image indexes cycle from 0 to 6 and sub-item counts from 0 to 12, so row 12 holds
            // the twelve sub-items "12.0" to "12.11".
            Row row{QStringLiteral("row %1").arg(i), {}, false, i % 7};
            for (int j = 0; j < (i % 13); ++j)
                row.subItems.append(QStringLiteral("%1.%2").arg(i).arg(j));
            rows.append(row);
        }
        const QString p = unique("long");
        FormState::saveRows(p, rows, false);
        EXPECT_EQ(FormState::loadStoredRows(p), rows);

        // A first changed row and the rows from there on, as a run that added rows saves them.
        const int firstChanged = count / 2;
        QList<Row> appended = rows;
        for (int i = firstChanged; i < count; ++i)
            appended[i].caption += QStringLiteral(" again");
        appended.append({QStringLiteral("added"), {QStringLiteral("a"), QStringLiteral("b")}, false, 1});
        FormState::saveRows(p, appended, false, firstChanged, count);
        EXPECT_EQ(FormState::loadStoredRows(p), appended);

        QList<Row> changed = appended;
        // Every third row, starting at row 0, gets a new caption and one more sub-item.
        for (int i = 0; i < changed.size(); i += 3) {
            changed[i].caption += QStringLiteral(" changed");
            changed[i].subItems.append(QStringLiteral("more"));
        }
        FormState::saveRowChanges(p, changed, appended, false);
        EXPECT_EQ(FormState::loadStoredRows(p), changed);
    }
}

TEST(FormState, CacheFlag)
{
    // With the flag off a value read before keeps its cached text; with it on the cache follows the write.
    const QString p = unique("cache");
    Cfg::Cache().ClearRules();
    // Reading a missing setting with the default -7 puts that value in the cache.
    EXPECT_EQ(Cfg::GetInt(p + ".Count", -7), -7);
    QTreeWidget list;
    fill(list, {{"a", {}, false, -1}});
    FormState::SaveListViewToConfig(&list, p, false);
    // With the flag off, the cache still answers -7 although Count 0 was written.
    EXPECT_EQ(Cfg::GetInt(p + ".Count", -7), -7);
    FormState::SaveListViewToConfig(&list, p, true);
    // With the flag on, the cached value follows the write: one row stores Count 0.
    EXPECT_EQ(Cfg::GetInt(p + ".Count", -7), 0);
}

// One control of every kind the form state knows, with object names unique to the test.
struct StateForm
{
    // form owns every control: the widgets through the layout they are added to, and the actions
    // as their parent.
    QWidget form;
    QCheckBox *check = new QCheckBox;
    QLineEdit *edit = new QLineEdit;
    QPlainTextEdit *memo = new QPlainTextEdit;
    QTextEdit *rich = new QTextEdit;
    QComboBox *list = new QComboBox;
    QComboBox *editable = new QComboBox;
    QSpinBox *spin = new QSpinBox;
    QRadioButton *radio = new QRadioButton;
    QAction *action = new QAction(&form);
    QAction *plainAction = new QAction(&form);

    explicit StateForm(const QString &tag)
    {
        auto *layout = new QVBoxLayout(&form);
        const std::pair<QObject *, const char *> named[] = {
            {check, "Check"},    {edit, "Edit"}, {memo, "Memo"},   {rich, "Rich"},     {list, "List"},
            {editable, "Combo"}, {spin, "Spin"}, {radio, "Radio"}, {action, "Action"}, {plainAction, "Plain"}};
        for (const auto &[object, name] : named) {
            // Settings are named after object names, so the tag keeps the forms of different tests
            // apart.
            object->setObjectName(tag + QLatin1String(name));
            // Actions are not widgets, so they stay out of the layout.
            if (auto *w = qobject_cast<QWidget *>(object))
                layout->addWidget(w);
        }
        list->addItems({"zero", "one", "two"});
        editable->setEditable(true);
        editable->addItems({"alpha", "beta"});
        // The default QSpinBox range starts at 0, so -42 needs the wider range.
        spin->setRange(-100, 100);
        // Only action is checkable; plainAction is not, and it is expected to store nothing.
        action->setCheckable(true);
    }
};

TEST(FormState, ControlsRoundTrip)
{
    struct Case
    {
        const char *name;
        const char *setting;
        QString stored; // after saving the first form
        bool restored;  // whether loading into a fresh form brings the value back
    };
    const Case cases[] = {
        {"check box", "Check", "TRUE", true},
        {"single-line edit", "Edit", "typed text", true},
        {"memo is not saved", "Memo", "<absent>", false},
        {"drop-down list by index", "List", "2", true},
        {"editable combo box by text", "Combo", "gamma", true},
        {"spin box", "Spin", "-42", true},
        {"radio button saved, not loaded", "Radio", "TRUE", false},
        {"checkable action saved, not loaded", "Action", "TRUE", false},
        {"action that cannot be checked", "Plain", "<absent>", false},
    };
    const QString tag = unique("Form");
    StateForm saved(tag);
    saved.check->setChecked(true);
    saved.edit->setText("typed text");
    saved.memo->setPlainText("memo text");
    saved.list->setCurrentIndex(2);
    // gamma is not one of the items, so the editable combo box is kept by its text, while the
    // plain list is kept by its index.
    saved.editable->setCurrentText("gamma");
    saved.spin->setValue(-42);
    saved.radio->setChecked(true);
    saved.action->setChecked(true);
    FormState::SaveFormState(&saved.form, false);
    EXPECT_TRUE(Cfg::CacheOnSet);

    StateForm loaded(tag);
    // A fresh form with the same tag reads the settings the first form wrote.
    FormState::LoadFormState(&loaded.form);
    const std::pair<const char *, bool> restored[] = {
        {"Check", loaded.check->isChecked()},
        {"Edit", loaded.edit->text() == "typed text"},
        {"Memo", loaded.memo->toPlainText() == "memo text"},
        {"List", loaded.list->currentIndex() == 2},
        {"Combo", loaded.editable->currentText() == "gamma"},
        {"Spin", loaded.spin->value() == -42},
        {"Radio", loaded.radio->isChecked()},
        {"Action", loaded.action->isChecked()},
        {"Plain", loaded.plainAction->isChecked()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stored(tag + QLatin1String(c.setting)), c.stored);
        // Picks the measured result whose setting name matches the case.
        for (const auto &[setting, value] : restored) {
            if (qstrcmp(setting, c.setting) == 0) {
                EXPECT_EQ(value, c.restored);
            }
        }
    }
}

TEST(FormState, LoadsStoredMemoAndKeepsUnusableIndexes)
{
    struct Case
    {
        const char *name;
        QString storedIndex;
        int expected;
    };
    // Stored indexes that are negative, past the three items or not numbers all leave the current
    // index at 1.
    const Case cases[] = {
        {"nothing was selected", "-1", 1},
        {"beyond the list", "9", 1},
        {"not a number", "x", 1},
        {"a valid index", "0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString tag = unique("Load");
        Cfg::SetString(tag + "List", c.storedIndex);
        Cfg::SetString(tag + "Memo", "line 1\r\nline 2");
        StateForm form(tag);
        form.list->setCurrentIndex(1);
        FormState::LoadFormState(&form.form);
        EXPECT_EQ(form.list->currentIndex(), c.expected);
        // The memo is loaded although it is never saved, and its CRLF pair comes back as a single
        // line feed.
        EXPECT_EQ(form.memo->toPlainText(), "line 1\nline 2");
    }
}

TEST(FormState, NothingSelectedStoresMinusOne)
{
    const QString tag = unique("Empty");
    StateForm form(tag);
    // Index -1 clears the selection, and that is stored as "-1".
    form.list->setCurrentIndex(-1);
    FormState::SaveFormState(&form.form, true);
    EXPECT_EQ(stored(tag + "List"), "-1");
}

} // namespace

namespace {

TEST(FormState, ListViewInPortableSettingsFile)
{
    TempDir dir;
    // The destructor calls Cfg::Reset on every exit from the test, failed assertions included.
    // Declared after dir, it runs before dir is destroyed.
    struct BackToRegistry
    {
        ~BackToRegistry() { Cfg::Reset(); }
    } backToRegistry;
    // Turns Cfg's registry mode off and points its folder at dir, with a trailing slash.
    Cfg::RegistryMode = false;
    Cfg::ConfigFolder = dir.path() + u'/';
    const QString p = unique("portable");
    QTreeWidget source;
    fill(source, {{"a", {"b", "c"}, false, 2}});
    FormState::SaveListViewToConfig(&source, p, false);
    QTreeWidget target;
    FormState::LoadListViewFromConfig(&target, p);
    EXPECT_EQ(FormState::itemRows(&target), (QList<Row>{{"a", {"b", "c"}, false, 2}}));
}

} // namespace

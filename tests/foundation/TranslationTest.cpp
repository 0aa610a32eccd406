/*
 * Checks how Translation turns window texts, menus and a messages table into key and text pairs
 * and back, with TextPairs as the JSON form of a language file. SampleForm builds one widget of
 * each kind the key scheme knows. exported collects its pairs with ExportFormTexts, and
 * ApplyFormTexts writes a file's pairs back. Tests compare exported keys, round-trip the pairs
 * through toJson and fromJson, and read the widgets after applying. TranslateTextTest installs a
 * MessagesTable for each test and clears it afterwards, because setMessagesTable affects every
 * later TranslateText call.
 */
#include "foundation/text/Translation.h"
#include "foundation/text/MessagesTable.h"
#include "foundation/text/TextPairs.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A small window with one component of every kind the key scheme knows.
struct SampleForm
{
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QLabel *label1 = nullptr;
    QLabel *lblName = nullptr;
    QPushButton *btnOk = nullptr;
    QLineEdit *edtFind = nullptr;
    QAction *actOpen = nullptr;
    QTreeWidget *optTree = nullptr;
    QTreeWidget *connectLst = nullptr;
    QTreeWidget *fieldList = nullptr;
    QGroupBox *grpOptions = nullptr;

    // Every widget ends up owned by form, through the layout or the parent argument, so the raw
    // pointers stay valid while form lives. Label1's text equals its name, and actSep's text is
    // "-". The qt_private label and the nameless label carry texts that must never be exported.
    SampleForm()
    {
        form->setObjectName("TestForm");
        form->setWindowTitle("Test window");
        auto *layout = new QVBoxLayout(form.get());
        label1 = add<QLabel>(layout, "Label1");
        label1->setText("Label1");
        lblName = add<QLabel>(layout, "lblName");
        lblName->setText("Name:");
        btnOk = add<QPushButton>(layout, "btnOk");
        btnOk->setText("OK");
        btnOk->setToolTip("Confirm the input");
        edtFind = add<QLineEdit>(layout, "edtFind");
        edtFind->setText("user input");
        edtFind->setPlaceholderText("Search...");
        actOpen = new QAction("&Open", form.get());
        actOpen->setObjectName("actOpen");
        auto *separator = new QAction("-", form.get());
        separator->setObjectName("actSep");
        optTree = add<QTreeWidget>(layout, "OptTree");
        optTree->setHeaderHidden(true);
        auto *general = new QTreeWidgetItem(optTree, QStringList{"General"});
        new QTreeWidgetItem(general, QStringList{"Fonts"});
        new QTreeWidgetItem(optTree, QStringList{"Editor"});
        connectLst = add<QTreeWidget>(layout, "ConnectLst");
        connectLst->setHeaderHidden(true);
        new QTreeWidgetItem(connectLst, QStringList{"my database"});
        fieldList = add<QTreeWidget>(layout, "FieldList");
        fieldList->setHeaderLabels({"Name", "Type"});
        new QTreeWidgetItem(fieldList, QStringList{"id", "integer"});
        grpOptions = add<QGroupBox>(layout, "grpOptions");
        grpOptions->setTitle("Options");
        add<QLabel>(layout, "qt_private")->setText("internal");
        layout->addWidget(new QLabel("unnamed"));
    }

    template <typename T> T *add(QVBoxLayout *layout, const char *name)
    {
        // Made without a parent; addWidget on a layout installed on form reparents it to form.
        auto *w = new T;
        w->setObjectName(name);
        layout->addWidget(w);
        return w;
    }
};

TextPairs exported(const QWidget *form)
{
    TextPairs pairs;
    Translation::ExportFormTexts(form, pairs);
    return pairs;
}

TEST(Translation, KeyScheme)
{
    struct Case
    {
        const char *key;
        std::optional<QString> text;
    };
    // Form keys join the form name, the object name and a property. Tree keys use the tree's name
    // and a depth-first item index without the form name, so OptTree.1 is Fonts, the child of
    // General. FieldList is keyed by its header labels, and ConnectLst is skipped.
    const Case cases[] = {
        {"TestForm.Caption", "Test window"},
        {"TestForm.lblName.Caption", "Name:"},
        {"TestForm.Label1.Caption", std::nullopt}, // caption equal to the name
        {"TestForm.btnOk.Caption", "OK"},
        {"TestForm.btnOk.Hint", "Confirm the input"},
        {"TestForm.lblName.Hint", std::nullopt}, // empty
        {"TestForm.edtFind.TextHint", "Search..."},
        {"TestForm.edtFind.Caption", std::nullopt}, // an edit's text is content, not a caption
        {"TestForm.actOpen.Caption", "&Open"},
        {"TestForm.actOpen.Hint", std::nullopt}, // Qt's automatic tool tip
        {"TestForm.actSep.Caption", std::nullopt},
        {"OptTree.0", "General"},
        {"OptTree.1", "Fonts"},
        {"OptTree.2", "Editor"},
        {"ConnectLst.0", std::nullopt},
        {"FieldList.0", "Name"},
        {"FieldList.1", "Type"},
        {"TestForm.FieldList.Caption", std::nullopt},
        {"TestForm.grpOptions.Caption", "Options"},
        {"TestForm.qt_private.Caption", std::nullopt},
    };
    SampleForm sample;
    const TextPairs pairs = exported(sample.form.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // A nullopt text means the key must be absent; otherwise the key must be present with
        // exactly that text.
        EXPECT_EQ(pairs.contains(c.key), c.text.has_value());
        if (c.text) {
            EXPECT_EQ(pairs.text(c.key), *c.text);
        }
    }
    // Beyond the listed keys, no exported pair may carry an empty text or any text the sample
    // marks as not for export.
    for (const auto &[key, text] : pairs.pairs())
        EXPECT_FALSE(text.isEmpty() || text == "-" || text == "internal" || text == "unnamed") << key.toStdString();
}

TEST(Translation, IsSkippedTreeName)
{
    EXPECT_TRUE(Translation::IsSkippedTreeName("ConnectLst"));
    EXPECT_TRUE(Translation::IsSkippedTreeName("codetree"));
    // Only exact names are skipped: ConnectLst1 is not skipped, although it begins with
    // ConnectLst.
    EXPECT_FALSE(Translation::IsSkippedTreeName("ConnectLst1"));
    EXPECT_FALSE(Translation::IsSkippedTreeName("OptTree"));
}

class TranslateTextTest : public testing::Test
{
protected:
    void SetUp() override { Translation::setMessagesTable(&m_table); }
    // Clearing the table here keeps later tests from reaching one that is destroyed along with the
    // fixture.
    void TearDown() override { Translation::setMessagesTable(nullptr); }

    MessagesTable m_table;
};

TEST_F(TranslateTextTest, LooksUpTheMessagesTable)
{
    struct Case
    {
        const char *name;
        QString text;
        QString expected;
    };
    // The default rows are extended with a row of empty text and two keys that differ only in
    // case.
    auto rows = MessagesTable::defaultRows();
    rows.append({QStringLiteral("Blank"), QString()});
    rows.append({QStringLiteral("Twice"), QStringLiteral("first")});
    rows.append({QStringLiteral("TWICE"), QStringLiteral("second")});
    m_table.setRows(rows);
    // Lookups ignore case and take the first matching row. A row with empty text, an unknown key
    // and an empty input all give the input back unchanged.
    const Case cases[] = {
        {"translated row", "Count", "Count :"},
        {"row equal to its key", "Close", "Close"},
        {"key in another case", "COUNT", "Count :"},
        {"not a key", "Not a key", "Not a key"},
        {"row with empty text", "Blank", "Blank"},
        {"first of two keys", "twice", "first"},
        {"empty text", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Translation::TranslateText(c.text), c.expected) << c.name;
}

TEST_F(TranslateTextTest, WithoutLanguageWindowTextsStayAsTheyAre)
{
    Translation::setMessagesTable(nullptr);
    EXPECT_EQ(Translation::TranslateText("Count"), "Count");
    {
        // The table is installed and then destroyed without being cleared, and the lookup after
        // that must still give its input back.
        MessagesTable gone;
        Translation::setMessagesTable(&gone);
    }
    EXPECT_EQ(Translation::TranslateText("Count"), "Count");
}

TEST(MessagesTable, DefaultRows)
{
    const auto rows = MessagesTable::defaultRows();
    // The default table holds 108 rows, 90 of them with text equal to key; both counts pin the
    // table's contents.
    ASSERT_EQ(rows.size(), 108);
    int same = 0;
    for (const auto &[key, text] : rows)
        same += key == text;
    EXPECT_EQ(same, 90);
    EXPECT_EQ(rows.first().first, "Close");
    EXPECT_EQ(rows.last().first, "Save to");
}

TEST(Translation, MessagesExportAndApply)
{
    MessagesTable table;
    TextPairs pairs;
    Translation::ExportMessagesToJSON(table, pairs);
    // Exporting the table writes one pair per default row.
    EXPECT_EQ(pairs.count(), 108);

    TextPairs file;
    // Keys from a file must match exactly, so "close" leaves Close alone. An empty text leaves
    // Count at its default, and Rename is not in the file at all.
    file.addPair("Close", "Schliessen");
    file.addPair("close", "not this one: keys in a file are exact");
    file.addPair("Count", "");
    Translation::ApplyMessageTexts(table, file);
    EXPECT_EQ(table.text(table.findKey("Close")), "Schliessen");
    EXPECT_EQ(table.text(table.findKey("Count")), "Count :");
    EXPECT_EQ(table.text(table.findKey("Rename")), "Rename");
}

TEST(TextPairs, ReadsJsonObjects)
{
    struct Case
    {
        const char *name;
        QString json;
        QList<std::pair<QString, QString>> pairs;
    };
    // Pairs come back in file order. Non-string values become their JSON text: numbers and true as
    // written, null as empty, objects and arrays as their source, with a brace inside a string not
    // closing the object.
    const Case cases[] = {
        {"empty object", " { } ", {}},
        {"pairs in file order", R"({"b":"1","a":"2"})", {{"b", "1"}, {"a", "2"}}},
        {"escapes", R"({"k":"a\"b\\c\/d\n\t\u00E9\u20ac"})", {{"k", "a\"b\\c/d\n\t\u00e9\u20ac"}}},
        {"surrogate pair", R"({"k":"\uD83D\uDE00"})", {{"k", QString::fromUtf8("\xF0\x9F\x98\x80")}}},
        {"values that are not strings",
         R"({"n":12,"t":true,"z":null,"o":{"x":"}"},"l":[1,2]})",
         {{"n", "12"}, {"t", "true"}, {"z", ""}, {"o", R"({"x":"}"})"}, {"l", "[1,2]"}}},
        {"line breaks between members", "{\r\n\"a\" : \"1\" ,\r\n\"b\":\"2\"\r\n}\r\n", {{"a", "1"}, {"b", "2"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextPairs::fromJson(c.json).pairs(), c.pairs);
    }
}

TEST(TextPairs, RejectsMalformedText)
{
    const char *cases[] = {
        "", "[]", "{", R"({"a"})", R"({"a":"1",})", R"({"a":"1"} x)", R"({"a":"\u12G4"})", R"({"a":"open})"};
    for (const char *json : cases)
        EXPECT_THROW(TextPairs::fromJson(json), std::runtime_error) << json;
}

TEST(TextPairs, FirstOfEqualKeysWins)
{
    // All three pairs are kept, but text finds the first of equal keys, and keys differing in case
    // are distinct.
    const TextPairs pairs = TextPairs::fromJson(R"({"k":"first","K":"other","k":"second"})");
    EXPECT_EQ(pairs.text("k"), "first");
    EXPECT_EQ(pairs.text("K"), "other");
    EXPECT_EQ(pairs.count(), 3);
}

TEST(TextPairs, WritesOneLineOfAscii)
{
    TextPairs pairs;
    pairs.addPair("a/b", QString::fromUtf8("Gr\xC3\xB6\xC3\x9F"
                                           "e \"x\"\n"));
    EXPECT_EQ(pairs.toJson(), QByteArray(R"({"a\/b":"Gr\u00F6\u00DFe \"x\"\u000A"})"));
    EXPECT_EQ(TextPairs::fromJson(QString::fromLatin1(pairs.toJson())).pairs(), pairs.pairs());
}

// Every text a language file can address on the sample form, read from the widgets themselves.
QStringList visibleTexts(const SampleForm &s)
{
    // The edit's text and the action's tool tip are not exported, so listing them also checks that
    // applying a file leaves them untouched.
    QStringList texts{s.form->windowTitle(),
                      s.label1->text(),
                      s.lblName->text(),
                      s.btnOk->text(),
                      s.btnOk->toolTip(),
                      s.edtFind->text(),
                      s.edtFind->placeholderText(),
                      s.actOpen->text(),
                      s.actOpen->toolTip(),
                      s.grpOptions->title()};
    for (const QTreeWidget *tree : {s.optTree, s.connectLst}) {
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
            texts << (*it)->text(0);
    }
    texts << s.fieldList->headerItem()->text(0) << s.fieldList->headerItem()->text(1);
    return texts;
}

TEST(Translation, ExportedFileAppliedAgainChangesNothing)
{
    SampleForm sample;
    const QStringList before = visibleTexts(sample);
    const QByteArray file = exported(sample.form.get()).toJson();
    Translation::ApplyFormTexts(sample.form.get(), TextPairs::fromJson(QString::fromLatin1(file)));
    EXPECT_EQ(visibleTexts(sample), before);
    // Exporting again must give byte-for-byte the same file.
    EXPECT_EQ(exported(sample.form.get()).toJson(), file);
}

TEST(Translation, ApplyFormTexts)
{
    SampleForm sample;
    // The file repeats btnOk.Caption and addresses an edit's text, an empty caption, the skipped
    // ConnectLst tree and another form. The checks below expect the first duplicate to win and
    // every one of the other four to leave its widget unchanged.
    const TextPairs file = TextPairs::fromJson(QString::fromUtf8(R"({
        "TestForm.Caption": "Testfenster",
        "TestForm.btnOk.Caption": "Gut",
        "TestForm.btnOk.Caption": "Schlecht",
        "TestForm.btnOk.Hint": "Eingabe bestaetigen",
        "TestForm.edtFind.TextHint": "Suchen...",
        "TestForm.edtFind.Caption": "not an edit's text",
        "TestForm.lblName.Caption": "",
        "OptTree.1": "Schriften",
        "ConnectLst.0": "renamed connection",
        "FieldList.1": "Typ",
        "OtherForm.btnOk.Caption": "other form"
    })"));
    Translation::ApplyFormTexts(sample.form.get(), file);
    EXPECT_EQ(sample.form->windowTitle(), "Testfenster");
    EXPECT_EQ(sample.btnOk->text(), "Gut");
    EXPECT_EQ(sample.btnOk->toolTip(), "Eingabe bestaetigen");
    EXPECT_EQ(sample.edtFind->placeholderText(), "Suchen...");
    EXPECT_EQ(sample.edtFind->text(), "user input");
    EXPECT_EQ(sample.lblName->text(), "Name:");
    EXPECT_EQ(sample.optTree->topLevelItem(0)->text(0), "General");
    EXPECT_EQ(sample.optTree->topLevelItem(0)->child(0)->text(0), "Schriften");
    EXPECT_EQ(sample.connectLst->topLevelItem(0)->text(0), "my database");
    EXPECT_EQ(sample.fieldList->headerItem()->text(0), "Name");
    EXPECT_EQ(sample.fieldList->headerItem()->text(1), "Typ");
    // Only the header is keyed, so the item's own text in the same column stays.
    EXPECT_EQ(sample.fieldList->topLevelItem(0)->text(1), "integer");
}

TEST(Translation, TranslatedTextsArePlainText)
{
    SampleForm sample;
    TextPairs file;
    // Markup in a file must not be interpreted. The label is switched to plain text, and the tool
    // tip holds the markup escaped, yet exporting gives back the text exactly as it was applied.
    file.addPair("TestForm.lblName.Caption", "<a href=\"http://x\"><img src=\"y\">Name</a>");
    file.addPair("TestForm.btnOk.Hint", "<b>bold</b> & <img src=y>");
    Translation::ApplyFormTexts(sample.form.get(), file);
    EXPECT_EQ(sample.lblName->textFormat(), Qt::PlainText);
    EXPECT_EQ(sample.lblName->text(), file.text("TestForm.lblName.Caption"));
    EXPECT_FALSE(sample.btnOk->toolTip().contains("<b>"));
    EXPECT_TRUE(sample.btnOk->toolTip().contains("&lt;b&gt;bold&lt;/b&gt; &amp; &lt;img"));
    EXPECT_EQ(exported(sample.form.get()).text("TestForm.btnOk.Hint"), file.text("TestForm.btnOk.Hint"));
}

TEST(Translation, ListViewsOfOneNameShareTheirKeys)
{
    // FieldList keys carry no form name, so one pair reaches the list on both forms.
    SampleForm first;
    SampleForm second;
    second.form->setObjectName("SecondForm");
    TextPairs file;
    file.addPair("FieldList.0", "Feld");
    Translation::ApplyFormTexts(first.form.get(), file);
    Translation::ApplyFormTexts(second.form.get(), file);
    EXPECT_EQ(first.fieldList->headerItem()->text(0), "Feld");
    EXPECT_EQ(second.fieldList->headerItem()->text(0), "Feld");
}

struct SampleMenu
{
    QMenuBar bar;
    QList<QMenu *> menus;
    QMenu *recent = nullptr;

    SampleMenu()
    {
        // Twelve top-level menus. Menu 0 holds an action, a sub-menu with one item, an empty
        // sub-menu, a separator and a second action.
        for (int i = 0; i < 12; ++i)
            menus << bar.addMenu(QStringLiteral("Menu %1").arg(i));
        menus[0]->addAction("New");
        recent = menus[0]->addMenu("Recent");
        recent->addAction("one.sql");
        menus[0]->addMenu("Empty");
        menus[0]->addSeparator();
        menus[0]->addAction("Exit");
    }
};

TEST(Translation, MenuKeys)
{
    SampleMenu menu;
    TextPairs pairs;
    Translation::ExportActionMenuTexts(&menu.bar, pairs);
    // Ids count every action depth first: Menu 0 is 0, New 1, Recent 2, one.sql 3, Empty 4, separator 5,
    // Exit 6, Menu 1 is 7 and so on.
    EXPECT_EQ(pairs.text("ActionMenu.0"), "Menu 0");
    EXPECT_EQ(pairs.text("ActionMenuSubItems.0.2"), "Recent");
    EXPECT_EQ(pairs.text("ActionMenu.7"), "Menu 1");
    EXPECT_EQ(pairs.text("ActionMenu.16"), "Menu 10");
    // Menu 11 would be id 17, and no key for it may be exported.
    EXPECT_FALSE(pairs.contains("ActionMenu.17")); // the twelfth item
    EXPECT_EQ(pairs.count(), 12);                  // 11 top-level items and one sub-menu with items

    // An id stored in MenuIdProperty replaces the counted id in the key.
    menu.menus[1]->menuAction()->setProperty(Translation::MenuIdProperty, 500);
    TextPairs own;
    Translation::ExportActionMenuTexts(&menu.bar, own);
    EXPECT_EQ(own.text("ActionMenu.500"), "Menu 1");
}

TEST(Translation, ApplyMenuTexts)
{
    SampleMenu menu;
    TextPairs pairs;
    Translation::ExportActionMenuTexts(&menu.bar, pairs);
    TextPairs translated;
    for (const auto &[key, text] : pairs.pairs())
        translated.addPair(key, text + " (de)");
    // ActionMenu.1 is the leaf New; this pair must leave its text unchanged.
    translated.addPair("ActionMenu.1", "a leaf item is not addressed");
    Translation::ApplyActionMenuTexts(&menu.bar, translated);
    EXPECT_EQ(menu.menus[0]->title(), "Menu 0 (de)");
    EXPECT_EQ(menu.recent->title(), "Recent (de)");
    EXPECT_EQ(menu.menus[0]->actions().first()->text(), "New");
    EXPECT_EQ(menu.menus[10]->title(), "Menu 10 (de)");
    // Menu 11 was never exported, so no translated pair reaches it and its title stays.
    EXPECT_EQ(menu.menus[11]->title(), "Menu 11");
}

} // namespace

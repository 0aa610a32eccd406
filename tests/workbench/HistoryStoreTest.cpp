#include "foundation/settings/Cfg.h"
#include "foundation/settings/FormState.h"
#include "tests/support/TestServices.h"
#include "workbench/history/HistorySnapshot.h"
#include "workbench/history/THistoryForm.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Saving writes only what changed since the rows were loaded or saved; what a new run loads must not tell.
class HistoryStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Cfg::Reset();
        Cfg::DeleteSettings(THistoryForm::StorePrefix + u'.');
        QFile::remove(HistorySnapshot::fileName());
    }

    std::unique_ptr<THistoryForm> loaded()
    {
        auto form = std::make_unique<THistoryForm>(m_filter);
        TestServices::get().answers.confirm = [](const QString &) { return true; };
        form->LoadHistory();
        return form;
    }
    static void add(THistoryForm &form, const QString &sql)
    {
        form.AddToHistory(sql, QDateTime::currentDateTime(), 1, QString(), QString());
    }
    static QStringList statements(const THistoryForm &form)
    {
        QStringList texts;
        for (const HistoryModel::Row &row : form.model()->rows())
            texts.append(row.subItem(0));
        return texts;
    }
    // What the next run of the program sees.
    QStringList nextRun()
    {
        Cfg::Reset();
        return statements(*loaded());
    }

    TDbFilter m_filter;
};

TEST_F(HistoryStoreTest, EachChangeReachesTheNextRun)
{
    struct Case
    {
        const char *name;
        std::function<void(THistoryForm &)> change;
        QStringList expected;
    };
    const Case cases[] = {
        {"rows appended", [](THistoryForm &f) { add(f, "d"); }, {"a", "b", "c", "d"}},
        {"a middle row deleted", [](THistoryForm &f) { f.model()->removeRowList({1}); }, {"a", "c"}},
        {"the first row deleted then one appended",
         [](THistoryForm &f) {
             f.model()->removeRowList({0});
             add(f, "d");
         },
         {"b", "c", "d"}},
        {"cleared then one appended",
         [](THistoryForm &f) {
             f.HistoryClear();
             add(f, "x");
         },
         {"x"}},
        {"nothing changed", [](THistoryForm &) {}, {"a", "b", "c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        {
            auto first = loaded();
            for (const char *sql : {"a", "b", "c"})
                add(*first, sql);
            first->SaveHistory();
        }
        Cfg::Reset();
        {
            auto form = loaded();
            c.change(*form);
            form->SaveHistory();
            EXPECT_EQ(statements(*form), c.expected);
        }
        EXPECT_EQ(nextRun(), c.expected);
    }
}

TEST_F(HistoryStoreTest, ASaveByAnotherPanelMeanwhileMakesTheNextSaveWriteEveryRow)
{
    auto first = loaded();
    add(*first, "a");
    add(*first, "b");
    first->SaveHistory();
    auto other = loaded();
    other->HistoryClear();
    add(*other, "x");
    add(*other, "y");
    add(*other, "z");
    other->SaveHistory();
    add(*first, "c");
    first->SaveHistory(); // the stored count is not what this panel saved: every row is written
    EXPECT_EQ(nextRun(), QStringList({"a", "b", "c"}));
}

// The panel keeps its rows in its model, so loading leaves them out of the settings cache, and what a later
// read in the same run finds is what the last save wrote.
TEST_F(HistoryStoreTest, LoadingLeavesTheCacheAloneAndReadsAfterASaveSeeTheNewRows)
{
    {
        auto form = loaded();
        add(*form, "old");
        form->SaveHistory();
    }
    Cfg::Reset();
    auto form = loaded();
    EXPECT_FALSE(Cfg::Cache().GetRule("var")->ParameterExists(THistoryForm::StorePrefix + ".SubItem 0 0"));
    form->model()->removeRowList({0});
    add(*form, "new");
    form->SaveHistory();
    EXPECT_EQ(Cfg::GetString(THistoryForm::StorePrefix + ".SubItem 0 0"), "new");
    EXPECT_EQ(statements(*loaded()), QStringList{"new"});
}

// A start reads the copy of the last save, and only while it still tells what the store holds; any other change
// of the store, or of the copy, and the rows come from the store itself.
TEST_F(HistoryStoreTest, TheCopyOfTheLastSaveIsUsedOnlyWhileItFitsTheStore)
{
    const QStringList texts{"select 1;\n-- two lines", "", "emoji \U0001F600 and tab\t", "last"};
    const QString prefix = THistoryForm::StorePrefix;
    const auto storeOther = [&prefix](const QStringList &captions) {
        QList<FormState::ListViewRow> rows;
        for (const QString &caption : captions)
            rows.append({caption, {"other"}, false, 3});
        FormState::saveRows(prefix, rows, false);
    };
    const auto corrupt = [](qsizetype at, bool cut) {
        QFile file(HistorySnapshot::fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        ASSERT_GT(bytes.size(), at);
        if (cut)
            bytes.truncate(at);
        else
            bytes[at] = char(bytes[at] ^ 0x55);
        file.resize(0);
        file.seek(0);
        file.write(bytes);
    };
    struct Case
    {
        const char *name;
        std::function<void()> change;
        // The statements a start loads, or empty for those saved.
        QStringList expected;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, {}},
        {"the copy removed", [] { QFile::remove(HistorySnapshot::fileName()); }, {}},
        {"the copy cut short", [&] { corrupt(40, true); }, {}},
        {"a byte of the copy changed", [&] { corrupt(60, false); }, {}},
        {"the stamp removed", [&] { Cfg::DeleteValue(prefix + ".Snapshot"); }, {}},
        {"rows stored by a writer that keeps no copy",
         [&] {
             storeOther({"x", "y"});
         },
         {"other", "other"}},
        {"as many rows with another last one",
         [&] {
             storeOther({"a", "b", "c", "d"});
         },
         {"other", "other", "other", "other"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        {
            auto form = loaded();
            for (const QString &text : texts)
                add(*form, text);
            form->SaveHistory();
        }
        ASSERT_TRUE(QFile::exists(HistorySnapshot::fileName()));
        c.change();
        EXPECT_EQ(nextRun(), c.expected.isEmpty() ? texts : c.expected);
    }
    // Every field of every row, from the copy and from the store alike.
    SetUp();
    {
        auto form = loaded();
        for (const QString &text : texts)
            add(*form, text);
        form->SaveHistory();
    }
    const auto everything = [this] {
        Cfg::Reset();
        QStringList fields;
        for (const HistoryModel::Row &row : loaded()->model()->rows())
            fields << row.caption << row.subItems << QString::number(row.imageIndex);
        return fields;
    };
    const QStringList fromCopy = everything();
    QFile::remove(HistorySnapshot::fileName());
    EXPECT_EQ(fromCopy, everything());
}

} // namespace

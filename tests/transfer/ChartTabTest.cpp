/*
 * Drives a TChartForm as a user would, through its combo boxes, text fields, list widgets and
 * named actions, and checks the ChartModel and QChart behind it. Each test gets a fresh form on a
 * stored connection named local. The fixture's hooks answer confirmations with the answer field,
 * return chosenFile from file dialogs, and collect reported errors instead of showing them. The
 * tests cover adding, hiding, deleting and clearing series, failing queries and translated
 * captions. They also cover saving and reopening charts, images, backgrounds, rows taken from a
 * result tab and opening as a document tab.
 */
#include "connections/ConnectionStore.h"
#include "foundation/text/MessagesTable.h"
#include "foundation/text/Translation.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/TCustomADODataSet.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "tests/support/TestServices.h"
#include "tests/transfer/ChartFixture.h"
#include "transfer/chart/TChartForm.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/results/TExForm.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// A chart tab on the stored connection "local"; questions, file dialogs and errors are recorded.
class ChartTabTest : public ChartFixture
{
protected:
    // The connection must be stored and the hooks installed before the form is created, because
    // the form is built on the connection named local.
    void SetUp() override
    {
        ChartFixture::SetUp();
        FormFactory::reset();
        SaveCustomConnection("local", connectionString, QString());
        TestServices::Answers &answers = TestServices::get().answers;
        answers.confirm = [this](const QString &question) {
            questions << question;
            return answer;
        };
        answers.saveFileName = [this](const FileDialogSetup &) { return chosenFile; };
        answers.openFileName = [this](const FileDialogSetup &) { return chosenFile; };
        // setErrorHandler returns the handler it replaces, kept in m_errors so TearDown can put it
        // back.
        m_errors = FormControl::setErrorHandler([this](const QString &msg, const QString &) { errors << msg; });
        DocumentArgs args;
        args.text = "select * from t2 order by x";
        args.connection = "local";
        // create returns a base pointer; the cast is needed to reach TChartForm's widgets and
        // actions.
        form.reset(static_cast<TChartForm *>(TChartForm::create(args)));
        form->resize(900, 600);
        form->show();
    }

    void TearDown() override
    {
        // The form goes first, while the stored connection and the recording error handler still
        // exist.
        form.reset();
        FormControl::setErrorHandler(m_errors);
        DeleteConnection("local");
        FormFactory::reset();
    }

    // kind is a row of the ChartType combo, not a ChartSeriesKind; row 5 gives Point, as
    // SavedChartOpensBackAsSeries shows.
    void addQuery(int kind, const QString &x, const QString &y)
    {
        form->ChartType->setCurrentIndex(kind);
        form->XSource->setText(x);
        form->YSource->setText(y);
        form->action("ChartAddQuery")->trigger();
    }

    // Series titles in the order the ChartList combo shows them.
    QStringList listed() const
    {
        QStringList titles;
        for (int i = 0; i < form->ChartList->count(); ++i)
            titles << form->ChartList->itemText(i);
        return titles;
    }

    std::unique_ptr<TChartForm> form;
    QStringList questions;
    // Reply every confirmation gets; tests set it to false to decline.
    bool answer = true;
    // Returned by both file dialogs; an empty name stands for a cancelled dialog.
    QString chosenFile;
    QStringList errors;
    FormControl::ErrorHandler m_errors;
};

TEST_F(ChartTabTest, NewTabShowsItsQueryAndConnection)
{
    EXPECT_EQ(form->text(), "select * from t2 order by x");
    EXPECT_EQ(form->connectionName(), "local");
    // A new tab is titled by its connection and the placeholder Noname; after SetNote the note
    // replaces both.
    EXPECT_EQ(form->windowTitle(), "local :: Noname  ");
    EXPECT_EQ(form->ChartType->currentText(), "Pie");
    form->SetNote("Sales");
    EXPECT_EQ(form->windowTitle(), "Sales  ");
}

TEST_F(ChartTabTest, AddQueryAddsOneListedSeriesPerRun)
{
    addQuery(0, "x", "y");
    addQuery(2, "name", "y");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(listed(), (QStringList{"Chart 1", "Chart 2"}));
    // Adding keeps the first series selected in ChartList, and every new series gets a ticked
    // entry in CheckList.
    EXPECT_EQ(form->ChartList->currentIndex(), 0);
    ASSERT_EQ(form->CheckList->count(), 2);
    EXPECT_EQ(form->CheckList->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(form->chart()->series().size(), 2);
    // OldConnection holds local once a query has run on it.
    EXPECT_EQ(form->OldConnection, "local");

    // Unticking hides the series it stands for.
    form->CheckList->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(form->model().series(0).visible());
    EXPECT_FALSE(form->chart()->series().at(0)->isVisible());
    EXPECT_TRUE(form->chart()->series().at(1)->isVisible());
}

TEST_F(ChartTabTest, FailedQueryLeavesItsSeriesWithoutData)
{
    // The series is still added and titled, one error goes to the handler, and no points are
    // stored.
    form->setText("select * from nosuch");
    addQuery(0, "x", "y");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(listed(), QStringList{"Chart 1"});
    EXPECT_EQ(form->model().series(0).count(), 0);
}

TEST_F(ChartTabTest, NoConnectionChosenFailsWithoutSeries)
{
    // With no connection the failure comes before a series is made, unlike a failing query, which
    // keeps an empty one.
    form->ConnectLst->setCurrentIndex(-1);
    addQuery(0, "x", "y");
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(form->model().seriesCount(), 0);
}

TEST_F(ChartTabTest, DeleteAndClearAskFirst)
{
    addQuery(0, "x", "y");
    addQuery(0, "x", "y");
    addQuery(0, "x", "y");
    // Declined, so the delete leaves all three series.
    answer = false;
    form->action("ChartDelete")->trigger();
    EXPECT_EQ(form->model().seriesCount(), 3);
    answer = true;
    // Deleting the second series leaves Chart 1 and Chart 3: titles are not renumbered.
    form->ChartList->setCurrentIndex(1);
    form->action("ChartDelete")->trigger();
    EXPECT_EQ(listed(), (QStringList{"Chart 1", "Chart 3"}));
    form->action("ChartClear")->trigger();
    // One question per delete or clear with series present, whether confirmed or declined: two
    // deletes and one clear.
    EXPECT_EQ(questions, (QStringList{"Delete selected chart?", "Delete selected chart?", "Clear chart?"}));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(form->chart()->series().isEmpty());
    // Nothing to delete: no question.
    form->action("ChartClear")->trigger();
    EXPECT_EQ(questions.size(), 3);
}

TEST_F(ChartTabTest, CaptionsComeFromTheLanguageInForce)
{
    // Captions are read when the form is built: the table is put back right after create, yet the
    // form keeps the translated texts.
    MessagesTable table;
    table.setRows({{"Clear", "Leeren"}, {"X source", "X-Quelle"}});
    MessagesTable *previous = Translation::messagesTable();
    Translation::setMessagesTable(&table);
    DocumentArgs args;
    args.connection = "local";
    std::unique_ptr<TChartForm> translated(static_cast<TChartForm *>(TChartForm::create(args)));
    Translation::setMessagesTable(previous);
    EXPECT_EQ(translated->action("ChartClear")->text(), "Leeren");
    // The X source caption is the QFormLayout label attached to the XSource field.
    auto *layout = qobject_cast<QFormLayout *>(translated->XSource->parentWidget()->layout());
    ASSERT_NE(layout, nullptr);
    auto *label = qobject_cast<QLabel *>(layout->labelForField(translated->XSource));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "X-Quelle");
}

TEST_F(ChartTabTest, SavedChartOpensBackAsSeries)
{
    addQuery(0, "x", "y");
    // Saving writes the series as comma-separated text with the header X,Y and CRLF line ends; the
    // window title then shows the file name.
    chosenFile = dir.file("sales.cvs");
    form->action("SaveChart")->trigger();
    EXPECT_EQ(contents(chosenFile), QByteArray("X,Y\r\n1,10\r\n2,5\r\n3,7.5\r\n"));
    EXPECT_EQ(form->windowTitle(), "local :: sales.cvs  ");

    // Opening the file adds one series per saved column, titled X and Y, with the combo's current
    // kind, here Point; series 2, Y, holds the three y values.
    form->ChartType->setCurrentIndex(5);
    form->action("OpenChart")->trigger();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(listed(), (QStringList{"Chart 1", "X", "Y"}));
    EXPECT_EQ(form->model().series(2).kind(), ChartSeriesKind::Point);
    EXPECT_EQ(form->model().series(2).count(), 3);
    EXPECT_DOUBLE_EQ(form->model().series(2).yValue(2), 7.5);

    // A cancelled dialog does nothing.
    chosenFile.clear();
    form->action("OpenChart")->trigger();
    EXPECT_EQ(form->model().seriesCount(), 3);
}

TEST_F(ChartTabTest, ImageLegendBackgroundAndControls)
{
    addQuery(6, "name", "y");
    // Given the bare name chart, SaveImage writes chart.bmp.
    chosenFile = dir.file("chart");
    form->action("SaveImage")->trigger();
    const QImage image(dir.file("chart.bmp"));
    EXPECT_FALSE(image.isNull());

    form->action("Legend")->trigger();
    EXPECT_FALSE(form->chart()->legend()->isVisible());
    form->action("Legend")->trigger();
    EXPECT_TRUE(form->chart()->legend()->isVisible());

    const QString picture = dir.file("back.png");
    QImage back(8, 8, QImage::Format_RGB32);
    back.fill(Qt::red);
    ASSERT_TRUE(back.save(picture));
    chosenFile = picture;
    // A double click on the chart view loads the background from the file dialog; LoadBackground
    // with a cancelled dialog clears it.
    QTest::mouseDClick(form->Chart->viewport(), Qt::LeftButton);
    EXPECT_EQ(form->model().background(), picture);
    chosenFile.clear();
    form->LoadBackground();
    EXPECT_TRUE(form->model().background().isEmpty());

    // HideControls toggles the query editor and the series list together.
    form->action("HideControls")->trigger();
    EXPECT_FALSE(form->ChartQry->isVisible());
    EXPECT_FALSE(form->CheckList->isVisible());
    form->action("HideControls")->trigger();
    EXPECT_TRUE(form->ChartQry->isVisible());

    // The 3D check box shows on the QChart as an enabled drop shadow.
    form->Check3D->setChecked(true);
    EXPECT_TRUE(form->chart()->isDropShadowEnabled());
}

TEST_F(ChartTabTest, ResultTabRowsBecomeASeries)
{
    const std::unique_ptr<TADOConnection> connection = openConnection();
    DocumentArgs args;
    args.text = "select name, y from t2 order by x";
    args.connection = "local";
    args.database = connection.get();
    std::unique_ptr<IDocumentForm> result(TExForm::create(args));
    // The result tab runs its query on the fixture's connection; 3 is the expected result, one per
    // row of t2.
    ASSERT_EQ(result->openQuery(false, false), 3);
    TCustomADODataSet &rows = *result->dataSet();
    // Moves to record 2 so the test can check that AddDataSet reads every row yet leaves the
    // cursor where it was.
    rows.setRecNo(2);

    addQuery(2, "name", "y");
    // AddDataSet takes its columns from the X and Y sources still set in the form, name and y.
    form->AddDataSet(rows);
    EXPECT_EQ(listed(), (QStringList{"Chart 1", "Chart 2"}));
    const ChartSeries &series = form->model().series(1);
    ASSERT_EQ(series.count(), 3);
    EXPECT_EQ(series.points().at(1).label, "b");
    EXPECT_DOUBLE_EQ(series.yValue(2), 7.5);
    EXPECT_EQ(rows.recNo(), 2);

    form->YSource->setText("nosuch");
    // A missing Y column throws, but as with addQuery the series is already added, empty.
    EXPECT_THROW(form->AddDataSet(rows), EADOError);
    EXPECT_EQ(form->model().series(2).count(), 0);
}

TEST_F(ChartTabTest, OpensAsADocumentTab)
{
    // Show needs a creator for the Chart kind and a tab widget to hold the page; both are undone
    // at the end.
    FormFactory::registerCreator(DocumentKind::Chart, &TChartForm::create);
    QTabWidget strip;
    FormFactory::setPageBin(&strip);
    IDocumentForm *document = TChartForm::Show("select x, y from t2", "local");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->kind(), DocumentKind::Chart);
    EXPECT_EQ(FormFactory::GetFormType(), 4);
    EXPECT_EQ(document->text(), "select x, y from t2");
    EXPECT_EQ(document->connectionName(), "local");
    FormFactory::reset();
    FormFactory::unregisterCreator(DocumentKind::Chart);
}

} // namespace

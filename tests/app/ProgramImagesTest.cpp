// Every image number the program's windows ask for has a picture, BLOB cells of the result grid included.
#include "app/AppWiring.h"
#include "shell/AllImages.h"
#include "shell/FormFactory.h"
#include "transfer/map/TableBoxItem.h"
#include "transfer/report/TRForm.h"
#include "transfer/report/TRepoForm.h"
#include "workbench/completion/CompletionItem.h"
#include "workbench/history/THistoryForm.h"
#include "workbench/results/GridDrawing.h"
#include "workbench/snippets/TPatternForm.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Some pixel of the icon is not transparent.
bool drawsSomething(const QIcon &icon)
{
    // The icon is rendered at 16x16 and passes if any pixel has alpha above zero. A null icon
    // yields an empty image, so both loops are skipped and it fails.
    const QImage image = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

// name labels the test instance, and image is the number passed to AllImages::icon.
struct ImageCase
{
    const char *name;
    int image;
};

class ProgramImagesTest : public testing::TestWithParam<ImageCase>
{
};

// The image number is printed on failure because the case name alone does not show which number
// was missing.
TEST_P(ProgramImagesTest, HasAPicture)
{
    EXPECT_TRUE(drawsSomething(AllImages::icon(GetParam().image))) << GetParam().image;
}

QList<ImageCase> usedImages()
{
    // Each entry takes an image number from the constant a window uses, so a constant that points
    // to a number without a picture fails here under its own name.
    QList<ImageCase> cases = {
        {"SqlTab", FormFactory::ImageSql},
        {"TableTab", FormFactory::ImageTable},
        {"DescriptionTab", FormFactory::ImageDescription},
        {"ChartTab", FormFactory::ImageChart},
        {"ConsoleTab", FormFactory::ImageConsole},
        {"PlusPage", FormFactory::ImagePlus},
        {"BlobCell", GridDrawing::BlobIcon},
        {"NoFieldCell", GridDrawing::NoFieldIcon},
        {"CompletionTemplateWord", CompletionImage::TemplateWord},
        {"CompletionSnippet", CompletionImage::Snippet},
        {"CompletionTableColumn", CompletionImage::TableColumn},
        {"CompletionModule", CompletionImage::Module},
        {"CompletionKeyword", CompletionImage::Keyword},
        {"CompletionScriptWord", CompletionImage::ScriptWord},
        {"CompletionField", CompletionImage::Field},
        {"SnippetFolder", TPatternForm::FolderImage},
        {"SnippetFile", TPatternForm::FileImage},
        {"ReportFolder", TRForm::FolderImage},
        {"ReportFile", TRForm::FileImage},
        {"Report", TRepoForm::ReportImage},
        {"ReportResult", TRepoForm::ResultImage},
        {"MapKey", TableBoxItem::KeyImage},
        {"MapForeignKey", TableBoxItem::ForeignImage},
        {"MapColumn", TableBoxItem::ColumnImage},
    };
    // History entries pick their image by statement kind. Every kind string goes through
    // iconForKind, and the string itself serves as the case name.
    static const char *const kinds[] = {"INSERT", "UPDATE", "DELETE", "SELECT", "EXEC", "DDL",
                                        "ERROR",  "MERGE",  "TCL",    "DCL",    "PLAN", "OTHER"};
    for (const char *kind : kinds)
        cases.append({kind, THistoryForm::iconForKind(QString::fromLatin1(kind))});
    return cases;
}

// gtest needs unique, alphanumeric instance names; the table names and the upper-case kind strings
// both meet that.
INSTANTIATE_TEST_SUITE_P(Used, ProgramImagesTest, testing::ValuesIn(usedImages()),
                         [](const testing::TestParamInfo<ImageCase> &info) { return std::string(info.param.name); });

TEST(ProgramBlobCells, TheGridsIconProviderDrawsTheBlobIcon)
{
    // The grid's own icon lookup is checked after registerSubsystems, the same setup the running
    // program goes through.
    AppWiring::registerSubsystems();
    EXPECT_TRUE(drawsSomething(GridDrawing::icon(GridDrawing::BlobIcon)));
    // -1 is an image number with no picture, and it must give a null icon rather than some
    // fallback image.
    EXPECT_TRUE(AllImages::icon(-1).isNull());
}

} // namespace

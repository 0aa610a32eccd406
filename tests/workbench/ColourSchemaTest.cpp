/*
 * Tests the editor's colour and font options: schemas saved and loaded through editorStyles and
 * FontSchemas, stored background values, and the TaCfgForm dialog. The dialog edits the
 * DemoAnalyzer preview model and copies it into RealAnalyzer only on Ok. The fixture points the
 * registry variable and data folders at a temporary directory, resets Cfg, restores both analyser
 * models and puts its own EditorStyles behind the IEditorStyles service, so each test starts from
 * the built-in styles. TearDown undoes this. Colours are checked both on the models and through
 * Scintilla's own style queries on a SyntaxEditor.
 */
#include "foundation/controls/TColorSelector.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "shell/OptionsDefaults.h"
#include "shell/colours/FontSchemas.h"
#include "shell/options/OptionsColors.h"
#include "shell/options/TaCfgForm.h"
#include "tests/support/TempDir.h"
#include "workbench/editor/EditorColours.h"
#include "workbench/editor/EditorStyles.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using O = OptionsDefaults;

class ColourSchemaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The previous registry variable is kept so TearDown can put it back for later tests.
        m_savedRegistry = qgetenv("TEVRANDI_REGISTRY");
        qputenv("TEVRANDI_REGISTRY", QFile::encodeName(m_dir.file("registry.db")));
        DataDir::SetFolders({QString(), m_dir.path(), m_dir.path()});
        Cfg::Reset();
        // The analysers are process-wide instances, so any edit left by an earlier test is dropped
        // here.
        module().RealAnalyzer.restoreDefaults();
        module().DemoAnalyzer.restoreDefaults();
        // m_styles becomes the IEditorStyles service before the styles are loaded.
        m_useStyles = std::make_unique<ServiceOverride<IEditorStyles>>(m_styles);
        EditorColours::loadEditorStyles();
    }

    void TearDown() override
    {
        // The dialog is destroyed first, while the service override and the settings it was made
        // with are still in place.
        form.reset();
        m_useStyles.reset();
        module().RealAnalyzer.restoreDefaults();
        module().DemoAnalyzer.restoreDefaults();
        qputenv("TEVRANDI_REGISTRY", m_savedRegistry);
        Cfg::Reset();
        DataDir::Reset();
    }

    static TAnalizerDataModule &module() { return TAnalizerDataModule::instance(); }

    TaCfgForm &open()
    {
        // Each call replaces any earlier dialog.
        form = std::make_unique<TaCfgForm>();
        form->show();
        return *form;
    }

    // A button of the group that holds the control.
    QPushButton *buttonBeside(const QString &control, const QString &caption) const
    {
        // Looks only among the children of the named control's parent, so a caption such as Load
        // finds the button of that group. If no button matches, a failure is recorded and null is
        // returned.
        QWidget *box = form->findChild<QWidget *>(control)->parentWidget();
        for (QPushButton *push : box->findChildren<QPushButton *>()) {
            if (push->text() == caption)
                return push;
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }

    void choose(const QString &control, const QString &text) const
    {
        auto *combo = form->findChild<QComboBox *>(control);
        combo->setCurrentIndex(combo->findText(text));
        // findText gives -1 for an unknown entry, which this assertion reports together with the
        // text.
        ASSERT_GE(combo->currentIndex(), 0) << text.toStdString();
    }

    static void pick(TColorSelector *selector, int color)
    {
        selector->setSelectedColor(color);
        // Setting the colour alone does not notify the dialog, so the signal is emitted by hand,
        // as a pick in the selector would.
        emit selector->OnAfterSelectColor(selector);
    }

    // A schema that differs from the built-in styles in colours, backgrounds (set and taken away) and fonts.
    static void darken(SyntaxStyleModel &model)
    {
        model.setBackground("Background", QColor(0x20, 0x20, 0x20));
        model.setColor("Comment", QColor(0x00, 0xC0, 0x00));
        model.setBackground("String", QColor(0x30, 0x00, 0x30));
        // An invalid QColor takes the background away.
        model.setBackground("Current Line", QColor());
        QFont font = model.find("Reserved word")->font;
        font.setPointSize(13);
        font.setBold(false);
        font.setUnderline(true);
        model.setFont("Reserved word", font);
    }

    TempDir m_dir;
    std::unique_ptr<TaCfgForm> form;

private:
    QByteArray m_savedRegistry;
    // The dialog edits the program's real analysers.
    EditorStyles m_styles;
    std::unique_ptr<ServiceOverride<IEditorStyles>> m_useStyles;
};

long foreground(const SyntaxEditor &editor, int style)
{
    // Scintilla keeps colours as 0xBBGGRR. The values checked below are symmetric in red and blue,
    // so either byte order reads the same.
    return editor.scintilla()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style);
}

long background(const SyntaxEditor &editor, int style)
{
    return editor.scintilla()->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style);
}

TEST_F(ColourSchemaTest, EditorSchemaGivesBackWhatWasSaved)
{
    SyntaxStyleModel &demo = module().DemoAnalyzer;
    darken(demo);
    const QList<ColourFormat> saved = EditorColours::formatsOf(demo);
    // The schema is expected to hold the darkened demo formats, which is what the load is compared
    // against.
    editorStyles().saveFontSchema("Dark");
    EXPECT_EQ(OptionsColors::SchemaNames(OptionsColors::FontSchemaRoot), QStringList({"Dark"}));

    demo.restoreDefaults();
    Cfg::Reset();
    editorStyles().loadFontSchema("Dark");
    EXPECT_EQ(EditorColours::formatsOf(demo), saved);
    // A background that was taken away stays away after the round trip.
    EXPECT_FALSE(demo.find("Current Line")->background.isValid());

    // A schema that is gone loads the current formats unchanged.
    OptionsColors::DeleteSchema(OptionsColors::FontSchemaRoot, "Dark");
    Cfg::Reset();
    EXPECT_TRUE(OptionsColors::SchemaNames(OptionsColors::FontSchemaRoot).isEmpty());
    demo.restoreDefaults();
    const QList<ColourFormat> defaults = EditorColours::formatsOf(demo);
    editorStyles().loadFontSchema("Dark");
    EXPECT_EQ(EditorColours::formatsOf(demo), defaults);
}

struct StoredBackgroundCase
{
    const char *name;
    const char *format;
    int stored;
    QColor expected;
};

class StoredBackgroundTest : public ColourSchemaTest, public testing::WithParamInterface<StoredBackgroundCase>
{
};

// System colour codes in a schema: the editor's background becomes white, any other format takes the paper.
TEST_P(StoredBackgroundTest, LoadingTurnsSystemColoursIntoPaper)
{
    const StoredBackgroundCase &c = GetParam();
    // The value is written straight into the schema's settings key. 0x563412 reads back as
    // QColor(0x12, 0x34, 0x56), so stored values keep red in the lowest byte.
    Cfg::SetInt(QStringLiteral("template\\Font\\Old\\%1\\ItemBG").arg(c.format), c.stored);
    editorStyles().loadFontSchema("Old");
    EXPECT_EQ(module().DemoAnalyzer.find(c.format)->background, c.expected);
}

// On Background, values from 0x1000000 upward give white. On other formats, the system code and
// 0x1FFFFFFF give no colour.
INSTANTIATE_TEST_SUITE_P(
    Backgrounds, StoredBackgroundTest,
    testing::Values(StoredBackgroundCase{"PlainColour", "String", 0x563412, QColor(0x12, 0x34, 0x56)},
                    StoredBackgroundCase{"SystemOnFormat", "String", int(0x80000005), QColor()},
                    StoredBackgroundCase{"NoneOnFormat", "Comment", 0x1FFFFFFF, QColor()},
                    StoredBackgroundCase{"SystemOnEditor", "Background", int(0x80000005), QColor(Qt::white)},
                    StoredBackgroundCase{"LowestSystemCode", "Background", 0x1000000, QColor(Qt::white)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ColourSchemaTest, OkBringsALoadedSchemaToOpenEditors)
{
    SyntaxStyleModel dark;
    darken(dark);
    FontSchemas::SaveFontSchema("Dark", EditorColours::formatsOf(dark));
    SyntaxEditor editor;
    editor.applyStyles(module().RealAnalyzer);
    // Stands in for an open editor tab: it restyles itself whenever RealAnalyzer announces a
    // change.
    QObject::connect(&module().RealAnalyzer, &SyntaxStyleModel::stylesChanged, &editor,
                     [&editor] { editor.applyStyles(module().RealAnalyzer); });
    const long builtIn = foreground(editor, QsciLexerSQL::CommentLine);

    open();
    choose(O::ColorSchema, "Dark");
    // Load fills only the preview, whose comment colour and paper change at once.
    buttonBeside(O::ColorSchema, "Load")->click();
    auto *preview = qobject_cast<SyntaxEditor *>(form->editorPreview());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(foreground(*preview, QsciLexerSQL::CommentLine), 0x00C000L);
    EXPECT_EQ(preview->paper(), QColor(0x20, 0x20, 0x20));
    // Until Ok the tabs keep their colours.
    EXPECT_EQ(foreground(editor, QsciLexerSQL::CommentLine), builtIn);

    // Ok copies the preview into RealAnalyzer, whose stylesChanged signal restyles the connected
    // editor.
    form->okButton()->click();
    EXPECT_EQ(foreground(editor, QsciLexerSQL::CommentLine), 0x00C000L);
    EXPECT_EQ(background(editor, QsciLexerSQL::SingleQuotedString), 0x300030L);
    EXPECT_EQ(editor.paper(), QColor(0x20, 0x20, 0x20));

    // The next run starts with them.
    module().RealAnalyzer.restoreDefaults();
    Cfg::Reset();
    EditorColours::loadEditorStyles();
    EXPECT_EQ(EditorColours::formatsOf(module().RealAnalyzer), EditorColours::formatsOf(dark));
}

TEST_F(ColourSchemaTest, CloseDiscardsThePreviewEdits)
{
    SyntaxEditor editor;
    editor.applyStyles(module().RealAnalyzer);
    const long builtIn = foreground(editor, QsciLexerSQL::Number);
    open();
    choose(O::FormatNames, "Number");
    // The selector works in 0xBBGGRR, so picking 0x0000FF makes the preview's Number red.
    pick(form->fontColorSelector(), 0x0000FF);
    EXPECT_EQ(module().DemoAnalyzer.find("Number")->color, QColor(0xFF, 0x00, 0x00));
    // Close drops the preview edit, so RealAnalyzer and the open editor keep the blue Number
    // colour.
    form->closeButton()->click();
    EXPECT_EQ(module().RealAnalyzer.find("Number")->color, QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(foreground(editor, QsciLexerSQL::Number), builtIn);
    // The next showing starts again from the editors' formats.
    form->show();
    EXPECT_EQ(module().DemoAnalyzer.find("Number")->color, QColor(0x00, 0x00, 0xFF));
}

struct ElementCase
{
    const char *name;
    const char *format;
    bool font; // the font colour selector, else the background one
    int picked;
    int shown; // what the selector shows afterwards
};

class ElementTest : public ColourSchemaTest, public testing::WithParamInterface<ElementCase>
{
};

TEST_P(ElementTest, SelectorsEditTheChosenElementOfThePreview)
{
    const ElementCase &c = GetParam();
    open();
    choose(O::FormatNames, c.format);
    TColorSelector *selector = c.font ? form->fontColorSelector() : form->backgroundSelector();
    // A picked value above 0xFFFFFF is expected to be capped at white, as the CappedAtWhite row
    // shows.
    pick(selector, c.picked);
    EXPECT_EQ(selector->SelectedColor(), c.shown);
    const SyntaxStyle *style = module().DemoAnalyzer.find(c.format);
    EXPECT_EQ(TColorSelector::fromQColor(c.font ? style->color : style->background), c.shown);
    // Only the Background format also sets the preview editor's paper.
    if (QString(c.format) == "Background")
        EXPECT_EQ(qobject_cast<SyntaxEditor *>(form->editorPreview())->paper(), TColorSelector::toQColor(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Elements, ElementTest,
                         testing::Values(ElementCase{"FontColour", "Comment", true, 0x123456, 0x123456},
                                         ElementCase{"Background", "String", false, 0x00FFEE, 0x00FFEE},
                                         ElementCase{"EditorPaper", "Background", false, 0x202020, 0x202020},
                                         ElementCase{"CappedAtWhite", "Number", false, 0x1234567, 0xFFFFFF}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ColourSchemaTest, ChoosingAnElementShowsItsColoursWithWhiteForThePaper)
{
    open();
    choose(O::FormatNames, "Reserved word");
    EXPECT_EQ(form->fontColorSelector()->SelectedColor(), 0x800000);
    // It draws on the editor's paper: no colour of its own.
    EXPECT_EQ(form->backgroundSelector()->SelectedColor(), 0xFFFFFF);
    choose(O::FormatNames, "Marked block");
    EXPECT_EQ(form->backgroundSelector()->SelectedColor(), 0xCC6633);
}

TEST_F(ColourSchemaTest, SwitchLoadsTheChosenLexerIntoThePreview)
{
    SyntaxStyleModel lexer;
    lexer.setColor("Number", QColor(0x11, 0x22, 0x33));
    // The lexer file is written into the data folder the fixture set, which is where the Lexer
    // list finds it.
    lexer.saveToFile(DataDir::GetDataDir() + "bright.lex");
    open();
    choose(O::Lexer, "bright.lex");
    choose(O::FormatNames, "Number");
    // Switch loads the chosen file into the preview only. The selector shows QColor(0x11, 0x22,
    // 0x33) as 0x332211, and RealAnalyzer keeps its default.
    buttonBeside(O::Lexer, "Switch")->click();
    EXPECT_EQ(module().DemoAnalyzer.find("Number")->color, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(form->fontColorSelector()->SelectedColor(), 0x332211);
    EXPECT_EQ(module().RealAnalyzer.find("Number")->color, QColor(0x00, 0x00, 0xFF));
}

} // namespace

/*
 * Builds and runs the Options dialog. A tree of entries on the left picks one page of a tab widget
 * whose tab bar is hidden, and the title bar shows that page's caption. Each setting control is
 * named after its settings key, so applyDefaults and the form-state loader and saver find the
 * controls by object name, and the construction order matters: pages first, then defaults, lists
 * and stored values. Every programmatic show reloads the lists and values. Ok writes them in one
 * batch and applies the editor styles. Deactivation and closing rewrite the ".udl" copies. Colour
 * selectors and schema buttons write their settings at once, through OptionsColors and the
 * editor-styles service. One instance is shared through SingleWindow.
 */
#include "shell/options/TaCfgForm.h"

#include "foundation/controls/TColorSelector.h"
#include "foundation/controls/TDirBrowser.h"
#include "foundation/controls/TGradient.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/CfgBatch.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/DataEntry.h"
#include "foundation/settings/FormState.h"
#include "foundation/system/ShellHelper.h"
#include "foundation/text/Translation.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/OptionsDefaults.h"
#include "shell/SingleWindow.h"
#include "shell/SlotGuard.h"
#include "shell/options/OptionsColors.h"
#include "shell/options/OptionsRoutines.h"
#include "shell/services/IDialogs.h"
#include "shell/services/IEditorStyles.h"
#include "shell/services/ILanguages.h"
#include "shell/services/IStoredConnections.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using O = OptionsDefaults;

namespace {

// The order matches the order in which the constructor adds the tabs and the order of
// pageCaptions, so a Page value is both a tab index and a caption index.
enum Page { General, Rules, Paths, Export, Editor, Grid, Copyright, SourceControl };

// The main window the dialog was installed beside.
QPointer<QWidget> &installedOver()
{
    // The QPointer clears itself when that window is destroyed, so installed() then reports false.
    static QPointer<QWidget> window;
    return window;
}

// parent is the index in entries of the group above this entry, or -1 for a top-level group. Every
// group comes before its children, because the constructor looks up m_entries.at(parent) while it
// is still filling m_entries.
struct Entry
{
    const char *text;
    int page; // -1: a group without a page
    int parent;
};

// An entry's position here is its index for SetIndex and m_entries. For example, 7 is "Grid" and
// 10 is "Source control".
constexpr Entry entries[] = {{"Detail", -1, -1},
                             {"General", General, 0},
                             {"Rules", Rules, 0},
                             {"Paths", Paths, 0},
                             {"Export", Export, 0},
                             {"Design", -1, -1},
                             {"Editor", Editor, 5},
                             {"Grid", Grid, 5},
                             {"Source", -1, -1},
                             {"Copyrights", Copyright, 8},
                             {"Source control", SourceControl, 8}};

// These are indexed by Page. They are both the tab labels and the captions showPage puts in the
// title bar.
constexpr const char *pageCaptions[] = {"General",    "Rules",     "Paths",     "Export",
                                        "SQL Editor", "Data grid", "Copyright", "Source control"};

// The position of "Git" in the version control list, which shows the directory row.
constexpr int GitItem = 2;
constexpr int PageRole = Qt::UserRole;

// The object name is the settings key. applyDefaults, loadControls and the form-state saver find
// the control by that name alone.
QCheckBox *checkBox(const QString &key, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(key);
    return box;
}

QLineEdit *lineEdit(const QString &key)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(key);
    return edit;
}

QComboBox *dropDown(const QString &key, const QStringList &items = {})
{
    auto *combo = new QComboBox;
    combo->setObjectName(key);
    combo->addItems(items);
    return combo;
}

// Auto-default is turned off so that a focused button does not take over as the default. The click
// handler runs through guarded.
QPushButton *button(const QString &caption, QWidget *owner, std::function<void()> handler)
{
    auto *push = new QPushButton(caption);
    push->setAutoDefault(false);
    QObject::connect(push, &QPushButton::clicked, owner, guarded([handler = std::move(handler)] { handler(); }));
    return push;
}

QHBoxLayout *row(std::initializer_list<QWidget *> widgets, bool stretch = false)
{
    auto *layout = new QHBoxLayout;
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    if (stretch)
        layout->addStretch();
    return layout;
}

QGroupBox *group(const QString &title, QLayout *layout)
{
    auto *box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

// The expanding spacer at the end pushes the page's controls to the top instead of spreading them
// over the height.
QWidget *page(QLayout *layout)
{
    auto *widget = new QWidget;
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    widget->setLayout(layout);
    return widget;
}

// The result is empty whenever no item is chosen, even if an editable combo shows typed text.
// Schema and format lookups therefore get an empty name.
QString chosenText(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentText();
}

} // namespace

TaCfgForm::TaCfgForm(QWidget *parent)
    : QDialog(parent)
{
    // The object name is what the form-state loader and saver go by for this dialog.
    setObjectName(QStringLiteral("aCfgForm"));
    setWindowTitle(QStringLiteral("Options"));

    m_title = new TGradient;
    m_title->setMinimumHeight(28);
    m_title->setTextIdientX(8);
    m_title->setVerticalcentred(true);

    m_tree = new QTreeWidget;
    m_tree->setHeaderHidden(true);
    for (const Entry &entry : entries) {
        // Groups become top-level items. Children hang below the group item made earlier in this
        // loop.
        auto *item = entry.parent < 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(m_entries.at(entry.parent));
        item->setText(0, QLatin1String(entry.text));
        // The page is stored plus one, so a group's -1 becomes 0, which treeEntryChosen ignores.
        // For example, "Grid" (page 5) stores 6.
        item->setData(0, PageRole, entry.page + 1);
        m_entries.append(item);
    }
    m_tree->expandAll();
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            guarded([this](QTreeWidgetItem *item) { treeEntryChosen(item); }));

    auto *search = lineEdit(O::AllSearch);
    // The search runs on Enter, but the box stays out of sight.
    search->hide();

    // The hidden tab bar leaves the tree as the only way to change pages.
    m_pages = new QTabWidget;
    m_pages->tabBar()->hide();
    m_pages->setDocumentMode(true);
    m_pages->addTab(buildGeneral(), QLatin1String(pageCaptions[General]));
    m_pages->addTab(buildRules(), QLatin1String(pageCaptions[Rules]));
    m_pages->addTab(buildPaths(), QLatin1String(pageCaptions[Paths]));
    m_pages->addTab(buildExport(), QLatin1String(pageCaptions[Export]));
    m_pages->addTab(buildEditor(), QLatin1String(pageCaptions[Editor]));
    m_pages->addTab(buildGrid(), QLatin1String(pageCaptions[Grid]));
    m_pages->addTab(buildCopyright(), QLatin1String(pageCaptions[Copyright]));
    m_pages->addTab(buildSourceControl(), QLatin1String(pageCaptions[SourceControl]));

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(search);
    leftLayout->addWidget(m_tree);
    auto *split = new QSplitter;
    split->addWidget(left);
    split->addWidget(m_pages);
    split->setStretchFactor(1, 1);
    // Starting widths: the tree side gets 170 and the pages get 560. Stretch factor 1 gives later
    // growth to the pages.
    split->setSizes({170, 560});

    m_close = button(QStringLiteral("Close"), this, [this] { reject(); });
    m_ok = button(QStringLiteral("Ok"), this, [this] { SaveMeClick(); });
    m_ok->setDefault(true);
    m_restore = button(QStringLiteral("Restore"), this, [this] { LoadConfig(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_restore);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(760, 520);

    // Defaults go in before the lists are filled. A combo that is still empty therefore gets index
    // -1 here, and FillLanguageList then falls back to "Default".
    applyDefaults();
    FillLanguageList();
    // The first entry is the "Detail" group, whose stored page number 0 shows nothing. The
    // explicit showPage below decides the opening page.
    m_entries.first()->setSelected(true);
    m_tree->setCurrentItem(m_entries.first());
    // The SQL Editor page stays in view until another is chosen, as the dialog was designed.
    showPage(Editor);
    // The style list is filled before loadControls, so that a stored style index has items to land
    // on.
    UpdateStyles();
    loadControls();
    // LangExecute runs after loadControls and applies the stored language. The lexer list is
    // filled last and keeps the index the stored state chose when that index is in range.
    LoadAutoConnectList();
    LangExecute();
    FillLexerList();
}

TaCfgForm::~TaCfgForm() = default;

// Looks the control up by object name among all descendants. The result is null when no control of
// that type has the name.
template <typename T> T *TaCfgForm::control(const QString &key) const
{
    return findChild<T *>(key);
}

QWidget *TaCfgForm::gitDirectoryEdit() const
{
    return control<QLineEdit>(O::InitDirectory);
}

// ---- pages

QWidget *TaCfgForm::buildGeneral()
{
    auto *layout = new QVBoxLayout;
    layout->addWidget(checkBox(O::ShowScreen, QStringLiteral("Show \"Logo screen\"")));
    layout->addWidget(checkBox(O::LoadNews, QStringLiteral("Show news")));
    layout->addWidget(checkBox(O::MaxWindow, QStringLiteral("Maximize window")));
    auto *website = lineEdit(O::Website);
    // The button captures the edit box itself, so it works without a lookup by name.
    auto *defaultSite =
        button(QStringLiteral("Default"), this, [website] { website->setText(DataDir::DefaultWebsite); });
    layout->addWidget(group(QStringLiteral(" Start page "), row({website, defaultSite})));

    // The action is named so that it can be looked up by name, like the other controls.
    auto *checkForUpdate = new QAction(QStringLiteral("Check for update"), this);
    checkForUpdate->setObjectName(QStringLiteral("CheckForUpdate"));
    connect(checkForUpdate, &QAction::triggered, this, guarded([this] { CheckForUpdateExecute(); }));
    auto *checkNow = new QToolButton;
    checkNow->setDefaultAction(checkForUpdate);
    layout->addLayout(row({checkBox(O::WebUpdate, QStringLiteral("Check for update")), checkNow}, true));
    layout->addWidget(checkBox(O::ConExit, QStringLiteral("Close ")));
    layout->addWidget(
        checkBox(O::WarningCode, QStringLiteral("Run a dangerous script. Like \"drop\",\"delete\" or \"alter\"")));

    auto *language = dropDown(O::LangSelect);
    // Any change of language choice re-evaluates the Git row's visibility, just as a change of
    // version control system does.
    connect(language, &QComboBox::currentIndexChanged, this, guarded([this] { UpdateGitControls(); }));
    layout->addLayout(row({new QLabel(QStringLiteral("Language :")), language,
                           button(QStringLiteral("Set language"), this, [this] { LangExecute(); }),
                           button(QStringLiteral("Open language control"), this, [] { languages().showLanguages(); })},
                          true));
    layout->addLayout(row({new QLabel(QStringLiteral("Style :")), dropDown(O::SkinList),
                           button(QStringLiteral("Switch"), this, [this] { SwitchButtonClick(); })},
                          true));

    m_cslist = new QListWidget;
    m_cslist->setObjectName(QStringLiteral("cslist"));
    m_cslist->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Ticks or unticks every row. The two context-menu actions reuse it.
    const auto tickAll = [this](Qt::CheckState state) {
        for (int i = 0; i < m_cslist->count(); ++i)
            m_cslist->item(i)->setCheckState(state);
    };
    auto *selectAll = new QAction(QStringLiteral("Select all"), m_cslist);
    connect(selectAll, &QAction::triggered, this, guarded([tickAll] { tickAll(Qt::Checked); }));
    auto *unselectAll = new QAction(QStringLiteral("Unselect all"), m_cslist);
    connect(unselectAll, &QAction::triggered, this, guarded([tickAll] { tickAll(Qt::Unchecked); }));
    m_cslist->addActions({selectAll, unselectAll});
    auto *connections = new QVBoxLayout;
    connections->addWidget(m_cslist);
    layout->addWidget(group(QStringLiteral(" Connect after startup "), connections), 1);
    return page(layout);
}

QWidget *TaCfgForm::buildRules()
{
    auto *layout = new QVBoxLayout;
    layout->addWidget(checkBox(O::EnterExec, QStringLiteral("Allow to execute script when will press \"ENTER\"")));
    layout->addWidget(checkBox(O::AutoSize, QStringLiteral("Allow autosizing fields")));
    layout->addWidget(checkBox(O::SizeOnlyFields, QStringLiteral("Allow autosizing exclude titles")));
    layout->addWidget(checkBox(O::SmartAutocomplete, QStringLiteral("Enable smart auto complete")));
    layout->addWidget(checkBox(O::AutoSQL, QStringLiteral("Auto execute SQL script")));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("System type"),
                 dropDown(O::SysType, {QStringLiteral("Auto"), QStringLiteral("x86"), QStringLiteral("x64")}));
    auto *rate = new QSpinBox;
    rate->setObjectName(O::RRate);
    // The spin box clamps both stored and default values to this range.
    rate->setRange(O::RRateMinimum, O::RRateMaximum);
    form->addRow(QStringLiteral("Table refresh rate (second) :"), rate);
    form->addRow(QStringLiteral("Tree double click : "),
                 dropDown(O::ClkEvent, {QStringLiteral("Generate template"), QStringLiteral("Open as table"),
                                        QStringLiteral("Open as select"), QStringLiteral("None")}));
    layout->addLayout(form);
    return page(layout);
}

QWidget *TaCfgForm::buildPaths()
{
    auto *layout = new QVBoxLayout;
    auto *search = new QComboBox;
    search->setObjectName(O::ISearch);
    // The combo is editable, so applyDefaults sets its text rather than an index, and the Default
    // button replaces only the text.
    search->setEditable(true);
    search->addItems(O::SearchEngines());
    search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(group(QStringLiteral(" Internet search string  "),
                            row({search, button(QStringLiteral("Default"), this,
                                                [search] { search->setCurrentText(O::DefaultSearch()); })})));

    auto *external = lineEdit(O::ExPro);
    auto *browse = button(QStringLiteral("..."), this, [this, external] {
        // The dialog opens in the folder of the current path. Only a file that exists replaces the
        // text, and cancelling leaves it as it was.
        const QString file = QFileDialog::getOpenFileName(this, QString(), QFileInfo(external->text()).absolutePath(),
                                                          QStringLiteral("All files (*)"));
        if (!file.isEmpty() && QFileInfo::exists(file))
            external->setText(file);
    });
    layout->addWidget(
        group(QStringLiteral(" External program  "), row({new QLabel(QStringLiteral("Path : ")), external, browse})));
    layout->addWidget(group(QStringLiteral(" Command line  "), row({lineEdit(O::cmd)})));
    layout->addWidget(checkBox(O::Portable, QStringLiteral("Enable portable version")));
    layout->addWidget(checkBox(O::SaveData, QStringLiteral("Save databases to udl")));

    auto *types = new QHBoxLayout;
    for (const QString &extension : OptionsRoutines::FileTypes()) {
        auto *box = new QCheckBox(extension);
        m_fileTypes.append(box);
        types->addWidget(box);
    }
    types->addWidget(button(QStringLiteral("Associate"), this, [this] { AssociateClick(); }));
    types->addStretch();
    layout->addWidget(group(QStringLiteral(" File types "), types));

    layout->addLayout(row({button(QStringLiteral("Edit words"), this,
                                  [] {
                                      // Opens the template word list with notepad. The file is
                                      // found in the data folder each time the button is pressed.
                                      ShellHelper::ShellOpen(
                                          QStringLiteral("notepad"),
                                          DataDir::FindEntry(DataDir::GetDataDir(), DataEntry::TemplateList));
                                  })},
                          true));
    m_dataFolder = new QLabel;
    m_dataFolder->setTextFormat(Qt::RichText);
    // Any link click opens the data folder. The href set by showDataFolder is not read.
    connect(m_dataFolder, &QLabel::linkActivated, this,
            guarded([] { ShellHelper::ShellExplore(DataDir::GetDataDir()); }));
    layout->addLayout(row({new QLabel(QStringLiteral("System path")), m_dataFolder}, true));
    return page(layout);
}

QWidget *TaCfgForm::buildExport()
{
    auto *layout = new QVBoxLayout;
    auto *csv = new QFormLayout;
    csv->addRow(QStringLiteral("Separator"), lineEdit(O::RSym));
    csv->addRow(checkBox(O::EndSym, QStringLiteral("End symbol")), lineEdit(O::LastSym));
    layout->addWidget(group(QStringLiteral(" CVS Options "), csv));
    // The radio buttons carry no key names, so they are stored separately, as the 0 or 1 of the
    // ExcelGroup setting, by SaveMeClick and loadControls.
    m_excelNew = new QRadioButton(QStringLiteral("Create a new file"));
    m_excelExisting = new QRadioButton(QStringLiteral("Use an existing file"));
    auto *excel = group(QStringLiteral(" Excel options "), new QVBoxLayout);
    excel->setObjectName(O::ExcelGroup);
    excel->layout()->addWidget(m_excelNew);
    excel->layout()->addWidget(m_excelExisting);
    layout->addWidget(excel);
    layout->addWidget(checkBox(O::HideFL, QStringLiteral("Hide field names")));
    return page(layout);
}

QWidget *TaCfgForm::buildEditor()
{
    auto *layout = new QVBoxLayout;
    // The format names come from ReloadLists, because the editor-styles service offers them only
    // once the preview analyser exists.
    auto *formats = dropDown(O::FormatNames);
    m_fontColor = new TColorSelector;
    m_fontColor->setFixedSize(40, 20);
    m_backColor = new TColorSelector;
    m_backColor->setFixedSize(40, 20);
    connect(formats, &QComboBox::currentIndexChanged, this, guarded([this] { showFormatColours(); }));
    // Colour picks go straight into the preview analyser through editChosenFormat. The editors see
    // them only when Ok applies the styles.
    connect(m_fontColor, &TColorSelector::OnAfterSelectColor, this, guarded([this] {
                editChosenFormat([this](ColourFormat &format) { format.font.color = m_fontColor->SelectedColor(); });
            }));
    connect(m_backColor, &TColorSelector::OnAfterSelectColor, this, guarded([this] {
                editChosenFormat([this](ColourFormat &format) {
                    // std::min caps the picked value at ColourFormat::White, so any larger value
                    // is stored as White.
                    format.background = std::min(m_backColor->SelectedColor(), ColourFormat::White);
                });
            }));
    auto *setFont = button(QStringLiteral("Set font"), this, [this] {
        editChosenFormat([this](ColourFormat &format) {
            bool ok = false;
            // The dialog starts from the format's current font. The format's colour is carried
            // over, because the font dialog does not choose one.
            const QFont font = QFontDialog::getFont(&ok, format.font.toQFont(), this);
            if (ok)
                format.font = FontSpec::fromQFont(font, format.font.color);
        });
    });
    auto *element = new QFormLayout;
    element->addRow(QStringLiteral("Element"), formats);
    element->addRow(QStringLiteral("Font color"), row({m_fontColor, setFont}, true));
    element->addRow(QStringLiteral("Background color "), m_backColor);
    layout->addLayout(element);

    auto *lexer = dropDown(O::Lexer);
    layout->addLayout(row({new QLabel(QStringLiteral("Lexer")), lexer,
                           button(QStringLiteral("Switch"), this,
                                  [this, lexer] {
                                      // The lexer's file name is joined to the data folder. The
                                      // colours are re-shown even when no lexer is chosen, because
                                      // the load may have changed the chosen format.
                                      if (lexer->currentIndex() >= 0)
                                          editorStyles().loadLexer(DataDir::GetDataDir() + lexer->currentText());
                                      showFormatColours();
                                  })},
                          true));

    auto *schema = dropDown(O::ColorSchema);
    // Loading uses chosenText, so an empty name is passed when no schema is chosen. The selectors
    // are then refreshed from the format.
    const auto loadSchema = [this, schema] {
        editorStyles().loadFontSchema(chosenText(schema));
        showFormatColours();
    };
    layout->addWidget(group(
        QStringLiteral(" Schema "),
        row({schema,
             button(QStringLiteral("Save"), this,
                    [this, schema] {
                        // The shared save routine asks for a name, passes it here, and reloads the
                        // schema list from FontSchemaRoot.
                        saveSchema(schema, OptionsColors::FontSchemaRoot,
                                   [](const QString &name) { editorStyles().saveFontSchema(name); });
                    }),
             button(QStringLiteral("Load"), this, loadSchema), button(QStringLiteral("Delete"), this, [this, schema] {
                 // Deleting reloads the list, which moves the choice to the first schema that
                 // remains.
                 OptionsColors::DeleteSchema(OptionsColors::FontSchemaRoot, chosenText(schema));
                 reloadSchemas(schema, OptionsColors::FontSchemaRoot);
             })})));
    m_previewBox = new QVBoxLayout;
    layout->addLayout(m_previewBox, 1);
    // The service may not supply a preview. ReloadLists calls ensureEditorPreview again on every
    // show.
    ensureEditorPreview();
    return page(layout);
}

QWidget *TaCfgForm::buildGrid()
{
    auto *layout = new QVBoxLayout;
    auto *gridColor = dropDown(O::GridColor, OptionsColors::GridItems());
    m_gridSelector = new TColorSelector;
    m_gridSelector->setFixedSize(40, 20);
    // Choosing a grid item shows its stored colour in the selector.
    connect(gridColor, &QComboBox::currentIndexChanged, this, guarded([this, gridColor] {
                m_gridSelector->setSelectedColor(OptionsColors::GridColor(chosenText(gridColor)));
            }));
    connect(m_gridSelector, &TColorSelector::OnAfterSelectColor, this, guarded([this, gridColor] {
                // The colour setting is written at once, not on Ok, so Close does not undo it. The
                // demo is then repainted from the settings.
                OptionsColors::SetGridColor(chosenText(gridColor), m_gridSelector->SelectedColor());
                PaintGridDemo();
            }));
    auto *disable = checkBox(O::DisableColorHi, QStringLiteral("Disable drawing grid"));
    // Toggling the check box repaints the demo straight away, without waiting for Ok.
    connect(disable, &QCheckBox::toggled, this, guarded([this] { PaintGridDemo(); }));
    auto *gridSchema = dropDown(O::GridSchema);
    auto *gridBox = new QVBoxLayout;
    gridBox->addLayout(row({new QLabel(QStringLiteral("Colors")), gridColor, m_gridSelector}, true));
    gridBox->addWidget(disable);
    gridBox->addLayout(
        row({gridSchema,
             button(QStringLiteral("Save"), this,
                    [this, gridSchema] {
                        saveSchema(gridSchema, OptionsColors::GridSchemaRoot, &OptionsColors::SaveGridSchema);
                    }),
             button(QStringLiteral("Load"), this,
                    [this, gridSchema, gridColor] {
                        // After a schema is loaded, the selector and the demo are re-read from the
                        // settings it wrote.
                        OptionsColors::LoadGridSchema(chosenText(gridSchema));
                        m_gridSelector->setSelectedColor(OptionsColors::GridColor(chosenText(gridColor)));
                        PaintGridDemo();
                    }),
             button(QStringLiteral("Delete"), this, [this, gridSchema] {
                 OptionsColors::DeleteSchema(OptionsColors::GridSchemaRoot, chosenText(gridSchema));
                 reloadSchemas(gridSchema, OptionsColors::GridSchemaRoot);
             })}));
    // Six rows and three columns of fixed text. PaintGridDemo later colours the items, so every
    // cell must hold an item.
    m_gridDemo = new QTableWidget(6, 3);
    m_gridDemo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gridDemo->verticalHeader()->hide();
    m_gridDemo->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("CITY")});
    for (int r = 0; r < 6; ++r) {
        m_gridDemo->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        m_gridDemo->setItem(r, 1, new QTableWidgetItem(QStringLiteral("Name %1").arg(r + 1)));
        m_gridDemo->setItem(r, 2, new QTableWidgetItem(QStringLiteral("City %1").arg(r + 1)));
    }
    m_gridDemo->setMaximumHeight(150);
    gridBox->addWidget(m_gridDemo);
    layout->addWidget(group(QStringLiteral(" Data grid "), gridBox));

    auto *cmdColor = dropDown(O::CmdColor, OptionsColors::ConsoleItems());
    m_cmdSelector = new TColorSelector;
    m_cmdSelector->setFixedSize(40, 20);
    // As with the grid, choosing an item shows its stored colour, and a pick is written at once
    // and repainted.
    connect(cmdColor, &QComboBox::currentIndexChanged, this, guarded([this, cmdColor] {
                m_cmdSelector->setSelectedColor(OptionsColors::ConsoleColor(chosenText(cmdColor)));
            }));
    connect(m_cmdSelector, &TColorSelector::OnAfterSelectColor, this, guarded([this, cmdColor] {
                OptionsColors::SetConsoleColor(chosenText(cmdColor), m_cmdSelector->SelectedColor());
                PaintConsoleDemo();
            }));
    m_cmdDemo = new QTextEdit;
    m_cmdDemo->setReadOnly(true);
    m_cmdDemo->setMaximumHeight(90);
    auto *cmdSchema = dropDown(O::CmdSchema);
    auto *cmdBox = new QVBoxLayout;
    cmdBox->addLayout(row({new QLabel(QStringLiteral("Colors")), cmdColor, m_cmdSelector,
                           button(QStringLiteral("Set font"), this,
                                  [this] {
                                      bool ok = false;
                                      // The font lives only in the demo box until a console schema
                                      // is saved. The schema save reads it back from there.
                                      const QFont font = QFontDialog::getFont(&ok, m_cmdDemo->font(), this);
                                      if (ok) {
                                          m_cmdDemo->setFont(font);
                                          PaintConsoleDemo();
                                      }
                                  })},
                          true));
    cmdBox->addLayout(
        row({cmdSchema,
             button(QStringLiteral("Save"), this,
                    [this, cmdSchema] {
                        saveSchema(cmdSchema, OptionsColors::CmdSchemaRoot, [this](const QString &name) {
                            OptionsColors::SaveConsoleSchema(name, FontSpec::fromQFont(m_cmdDemo->font()));
                        });
                    }),
             button(QStringLiteral("Load"), this,
                    [this, cmdSchema, cmdColor] {
                        // The font the schema returns replaces the demo font. The console colours
                        // it wrote are shown, and the list is reloaded, which moves the choice to
                        // the first schema.
                        const FontSpec font = OptionsColors::LoadConsoleSchema(chosenText(cmdSchema),
                                                                               FontSpec::fromQFont(m_cmdDemo->font()));
                        m_cmdDemo->setFont(font.toQFont());
                        m_cmdSelector->setSelectedColor(OptionsColors::ConsoleColor(chosenText(cmdColor)));
                        reloadSchemas(cmdSchema, OptionsColors::CmdSchemaRoot);
                        PaintConsoleDemo();
                    }),
             button(QStringLiteral("Delete"), this, [this, cmdSchema] {
                 OptionsColors::DeleteSchema(OptionsColors::CmdSchemaRoot, chosenText(cmdSchema));
                 reloadSchemas(cmdSchema, OptionsColors::CmdSchemaRoot);
             })}));
    cmdBox->addWidget(m_cmdDemo);
    layout->addWidget(group(QStringLiteral(" Console "), cmdBox));
    return page(layout);
}

QWidget *TaCfgForm::buildCopyright()
{
    auto *layout = new QVBoxLayout;
    layout->addLayout(row({new QLabel(QStringLiteral("Author")), lineEdit(O::Author)}));
    // The placeholder tags are shown only as a tooltip on both text boxes. Nothing in this dialog
    // replaces them.
    const QString tags = QStringLiteral("%app% %version% %author% %datetime% %date% %time% %table% %tablename%");
    // Each pair is a settings key and a label. The key becomes the memo's object name, so the
    // defaults and the loader find the memo.
    for (const auto &[key, caption] :
         {std::pair{O::CopyText, QStringLiteral("New SQL text")}, std::pair{O::ComText, QStringLiteral("Signature")}}) {
        auto *memo = new QPlainTextEdit;
        memo->setObjectName(key);
        memo->setToolTip(tags);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        layout->addWidget(new QLabel(caption));
        layout->addWidget(memo, 1);
    }
    return page(layout);
}

QWidget *TaCfgForm::buildSourceControl()
{
    auto *layout = new QVBoxLayout;
    auto *system = dropDown(O::vcversion, {QStringLiteral("Subversion"), QStringLiteral("Mercurial"),
                                           QStringLiteral("Git"), QStringLiteral("Bazaar")});
    connect(system, &QComboBox::currentIndexChanged, this, guarded([this] { UpdateGitControls(); }));
    layout->addWidget(new QLabel(QStringLiteral("Select version control system :")));
    layout->addWidget(system);
    auto *gitDirectory = lineEdit(O::InitDirectory);
    m_gitLabel = new QLabel(QStringLiteral("GIT directory :"));
    m_gitBrowse = button(QStringLiteral("..."), this, [this, gitDirectory] {
        // The browser starts at the current text. Only a confirmed choice replaces it.
        TDirBrowser browser;
        browser.setDirectory(gitDirectory->text());
        if (browser.Execute(this))
            gitDirectory->setText(browser.Directory());
    });
    layout->addLayout(row({m_gitLabel, gitDirectory, m_gitBrowse}));

    auto *storage = dropDown(O::CloudStorageName,
                             {QStringLiteral("OneDrive"), QStringLiteral("Dropbox"), QStringLiteral("Google Drive"),
                              QStringLiteral("Mega"), QStringLiteral("Other")});
    // Only the user's choice fills the path; loading the stored choice keeps the stored path.
    connect(storage, &QComboBox::activated, this, guarded([this](int index) { CloudStorageChosen(index); }));
    auto *cloudPath = lineEdit(O::CloudStorePath);
    auto *cloudBrowse = button(QStringLiteral("..."), this, [this, cloudPath] {
        TDirBrowser browser;
        browser.setDirectory(cloudPath->text());
        if (browser.Execute(this))
            cloudPath->setText(browser.Directory());
    });
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("Select your cloud storage :")));
    layout->addWidget(storage);
    layout->addLayout(row({new QLabel(QStringLiteral("Path :")), cloudPath, cloudBrowse}));
    return page(layout);
}

// ---- defaults and loading

void TaCfgForm::applyDefaults()
{
    // Each setting whose key names a control gets its default in the control's own terms. Keys
    // with no control are skipped, because findChild returns null and no cast succeeds.
    for (const O::Setting &setting : O::table()) {
        QObject *target = findChild<QObject *>(setting.key);
        if (auto *box = qobject_cast<QCheckBox *>(target)) {
            box->setChecked(setting.defaultNumber != 0);
        } else if (auto *edit = qobject_cast<QLineEdit *>(target)) {
            edit->setText(setting.defaultText);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(target)) {
            memo->setPlainText(setting.defaultText);
        } else if (auto *spin = qobject_cast<QSpinBox *>(target)) {
            spin->setValue(setting.defaultNumber);
        } else if (auto *combo = qobject_cast<QComboBox *>(target)) {
            // An editable combo gets the default text. A fixed combo gets the default number as
            // its index, or -1 when the list is too short. For example, default 3 on an empty list
            // gives no choice.
            if (combo->isEditable())
                combo->setCurrentText(setting.defaultText);
            else
                combo->setCurrentIndex(setting.defaultNumber < combo->count() ? setting.defaultNumber : -1);
        }
    }
    // The radio pair has no key, so "new file" is set here as its default.
    m_excelNew->setChecked(true);
}

void TaCfgForm::loadControls()
{
    // The stored values are written into the named controls, over the defaults that applyDefaults
    // set.
    FormState::LoadFormState(this);
    // The stored value 1 picks the existing-file option. Any other value picks the new-file
    // option.
    const int excel = Cfg::GetInt(O::ExcelGroup, 0);
    (excel == 1 ? m_excelExisting : m_excelNew)->setChecked(true);
    // A style index the list no longer holds leaves the choice empty.
    auto *skins = control<QComboBox>(O::SkinList);
    // NoneChosen is the fallback when nothing is stored. A stored index at or past the end of the
    // list clears the choice.
    if (Cfg::GetInt(O::SkinList, O::NoneChosen) >= skins->count())
        skins->setCurrentIndex(-1);
    // Loading the stored system index may not have emitted a change, so the Git row is updated
    // here.
    UpdateGitControls();
}

void TaCfgForm::FillLanguageList()
{
    auto *list = control<QComboBox>(O::LangSelect);
    // The text shown before the refill is chosen again if the new list still holds it, and
    // otherwise "Default" at index 0.
    const QString remembered = list->currentText();
    // Signals are blocked so that clearing and refilling do not run UpdateGitControls for each
    // passing index.
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(OptionsRoutines::LanguageList());
    const int index = list->findText(remembered);
    list->setCurrentIndex(index < 0 ? 0 : index);
}

void TaCfgForm::LangExecute()
{
    const auto *list = control<QComboBox>(O::LangSelect);
    if (list->currentIndex() >= 0)
        languages().changeLanguage(DataDir::GetLanguagesDir() + list->currentText());
}

void TaCfgForm::UpdateStyles()
{
    auto *list = control<QComboBox>(O::SkinList);
    const QString shown = list->currentText();
    list->clear();
    list->addItems(OptionsRoutines::StyleList());
    // The style in force is selected first. The line below prefers the entry shown before the
    // refill. For example, "Dark.qss" chosen but not yet switched stays chosen.
    list->setCurrentIndex(list->findText(OptionsRoutines::CurrentStyleName()));
    if (const int index = list->findText(shown); !shown.isEmpty() && index >= 0)
        list->setCurrentIndex(index);
}

void TaCfgForm::SwitchButtonClick()
{
    const auto *list = control<QComboBox>(O::SkinList);
    // Only a chosen list item counts, so an empty list or no choice does nothing.
    const QString name = chosenText(list);
    if (name.isEmpty())
        return;
    // The dialog is closed both when the style is already in force and when the switch succeeds. A
    // failed switch leaves the dialog open.
    if (name == OptionsRoutines::CurrentStyleName() || OptionsRoutines::SwitchStyle(name))
        reject();
}

void TaCfgForm::FillLexerList()
{
    auto *list = control<QComboBox>(O::Lexer);
    const int index = list->currentIndex();
    list->clear();
    list->addItems(OptionsRoutines::LexerList());
    // The previous index is kept when it is still in range. Otherwise the first lexer is chosen,
    // or none when the list is empty.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : (list->count() > 0 ? 0 : -1));
}

void TaCfgForm::UpdateGitControls()
{
    // The directory edit, its label and its browse button are shown only while Git is chosen.
    const bool git = control<QComboBox>(O::vcversion)->currentIndex() == GitItem;
    gitDirectoryEdit()->setVisible(git);
    m_gitLabel->setVisible(git);
    m_gitBrowse->setVisible(git);
}

void TaCfgForm::CloudStorageChosen(int storage)
{
    // The path is built from the profile folder and the index of the chosen entry, which
    // CloudStoragePath maps to a folder.
    control<QLineEdit>(O::CloudStorePath)
        ->setText(OptionsRoutines::CloudStoragePath(storage, DataDir::GetUserProfileDir()));
}

void TaCfgForm::AssociateClick()
{
    // Each ticked box's caption, such as ".SQL", is registered with this program and the
    // application name. Unticked boxes change nothing.
    for (QCheckBox *box : std::as_const(m_fileTypes)) {
        if (box->isChecked())
            OptionsRoutines::RegisterExtension(box->text(), DataDir::GetExeFileName(), QApplication::applicationName());
    }
}

void TaCfgForm::CheckForUpdateExecute()
{
    // The hook may be unset, and then the command does nothing.
    if (const auto &check = FormControl::startupHooks().checkForUpdate)
        check(false);
}

void TaCfgForm::reloadSchemas(QComboBox *list, const QString &root)
{
    list->clear();
    list->addItems(OptionsColors::SchemaNames(root));
    // The first schema is chosen after a reload, or none when the root holds no schemas.
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

void TaCfgForm::saveSchema(QComboBox *list, const QString &root, const std::function<void(const QString &)> &save)
{
    const QString caption = Translation::TranslateText(QStringLiteral("Enter filename"));
    const QString prompt = Translation::TranslateText(QStringLiteral("Example : Sample"));
    // The box starts with the current text, so saving again under the chosen name needs no typing.
    const std::optional<QString> name = dialogs().askText(caption, prompt, list->currentText(), this);
    // A cancelled or blank name saves nothing. Spaces around the name are trimmed before saving.
    if (!name || name->trimmed().isEmpty())
        return;
    save(name->trimmed());
    reloadSchemas(list, root);
}

void TaCfgForm::ensureEditorPreview()
{
    // The preview is made only once. Later calls return unless the service gave no preview the
    // first time.
    if (m_editorPreview)
        return;
    m_editorPreview = editorStyles().createPreview();
    if (m_editorPreview)
        m_previewBox->addWidget(m_editorPreview);
}

std::optional<ColourFormat> TaCfgForm::chosenFormat() const
{
    const QString name = chosenText(control<QComboBox>(O::FormatNames));
    // The result is empty when nothing is chosen, or when the service knows no format of that
    // name.
    return name.isEmpty() ? std::nullopt : editorStyles().format(name);
}

void TaCfgForm::showFormatColours()
{
    if (const std::optional<ColourFormat> format = chosenFormat()) {
        m_fontColor->setSelectedColor(format->font.color);
        // The selector shows shownBackground, not the stored background field. editChosenFormat
        // writes the latter.
        m_backColor->setSelectedColor(format->shownBackground());
    }
}

void TaCfgForm::editChosenFormat(const std::function<void(ColourFormat &)> &edit)
{
    // The format is fetched as a copy, edited, written back to the preview analyser, and re-read.
    // The selectors therefore show what was stored, such as a background capped at White.
    std::optional<ColourFormat> format = chosenFormat();
    if (!format)
        return;
    edit(*format);
    editorStyles().setFormat(*format);
    showFormatColours();
}

void TaCfgForm::LoadColors()
{
    // Each schema list is refilled from its own root, and its choice moves to the first schema.
    reloadSchemas(control<QComboBox>(O::GridSchema), OptionsColors::GridSchemaRoot);
    reloadSchemas(control<QComboBox>(O::ColorSchema), OptionsColors::FontSchemaRoot);
    reloadSchemas(control<QComboBox>(O::CmdSchema), OptionsColors::CmdSchemaRoot);
}

void TaCfgForm::PaintConsoleDemo()
{
    // The demo is redrawn from the console colour settings each time, so it shows exactly what the
    // selectors wrote.
    m_cmdDemo->clear();
    QPalette palette = m_cmdDemo->palette();
    palette.setColor(QPalette::Base,
                     TColorSelector::toQColor(OptionsColors::ConsoleColor(QStringLiteral("Background"))));
    m_cmdDemo->setPalette(palette);
    const auto line = [this](const QString &text, const char *item) {
        // Each line is appended in its item's colour. The setTextColor call affects only the text
        // appended after it.
        m_cmdDemo->setTextColor(TColorSelector::toQColor(OptionsColors::ConsoleColor(QLatin1String(item))));
        m_cmdDemo->append(text);
    };
    line(QStringLiteral("> cd ") + QDir::homePath(), "Input");
    line(QDir::homePath(), "Output");
    line(QStringLiteral("Error"), "Error");
}

void TaCfgForm::PaintGridDemo()
{
    // With drawing disabled, both roles are cleared, so the table falls back to its own palette.
    const bool plain = control<QCheckBox>(O::DisableColorHi)->isChecked();
    const QColor font = TColorSelector::toQColor(OptionsColors::GridColor(QStringLiteral("Font color")));
    const QColor first = TColorSelector::toQColor(OptionsColors::GridColor(QStringLiteral("First row color")));
    const QColor second = TColorSelector::toQColor(OptionsColors::GridColor(QStringLiteral("Second row color")));
    for (int r = 0; r < m_gridDemo->rowCount(); ++r) {
        for (int c = 0; c < m_gridDemo->columnCount(); ++c) {
            QTableWidgetItem *item = m_gridDemo->item(r, c);
            // Rows alternate by parity between the two row colours. Every cell gets the font
            // colour.
            item->setData(Qt::BackgroundRole, plain ? QVariant() : QVariant(r % 2 == 1 ? first : second));
            item->setData(Qt::ForegroundRole, plain ? QVariant() : QVariant(font));
        }
    }
}

// ---- the start-up connection list

void TaCfgForm::CheckList(const QString &ConStr)
{
    // Ticks every row whose text equals the name.
    storedConnections().checkConnection(m_cslist, ConStr);
}

void TaCfgForm::LoadAutoConnectList()
{
    m_cslist->clear();
    // The list is refilled with every stored connection, unticked, and the stored start-up names
    // are ticked afterwards.
    storedConnections().fillConnectionList(m_cslist);
    const QString list = storedConnections().readAutoConnectList();
    // The stored list is split at ';'. For example, "A;B" ticks A and B, and a value with no ';'
    // is taken as one name.
    if (list.contains(u';')) {
        for (const QString &name : list.split(u';'))
            CheckList(name);
    } else {
        CheckList(list);
    }
}

void TaCfgForm::SaveAutoConnectList()
{
    QStringList ticked;
    for (int i = 0; i < m_cslist->count(); ++i) {
        if (m_cslist->item(i)->checkState() == Qt::Checked)
            ticked.append(m_cslist->item(i)->text());
    }
    // The names are joined with ';', which is the form LoadAutoConnectList splits.
    storedConnections().writeAutoConnectList(ticked.join(u';'));
}

// ---- showing, saving, closing

void TaCfgForm::ReloadLists()
{
    auto *formats = control<QComboBox>(O::FormatNames);
    formats->clear();
    // The format names are read fresh on every show, and the first one is chosen.
    formats->addItems(editorStyles().formatNames());
    formats->setCurrentIndex(formats->count() > 0 ? 0 : -1);
    ensureEditorPreview();
    showFormatColours();
    LoadColors();
    PaintConsoleDemo();
    // No grid item is chosen yet the first time, so the first is picked before its colour is
    // shown.
    if (auto *grid = control<QComboBox>(O::GridColor); grid->currentIndex() < 0)
        grid->setCurrentIndex(0);
    m_gridSelector->setSelectedColor(OptionsColors::GridColor(chosenText(control<QComboBox>(O::GridColor))));
    m_cmdSelector->setSelectedColor(OptionsColors::ConsoleColor(chosenText(control<QComboBox>(O::CmdColor))));
    UpdateGitControls();
    LoadAutoConnectList();
}

void TaCfgForm::LoadConfig()
{
    // The lists reload the start-up connections too; the stored control values leave that list alone.
    ReloadLists();
    // Stored values are loaded after the lists, so indexes into the lists refer to their new
    // contents.
    loadControls();
    PaintGridDemo();
}

void TaCfgForm::showDataFolder()
{
    const QString folder = DataDir::GetDataDir();
    // The folder is HTML-escaped, because the label shows rich text.
    m_dataFolder->setText(QStringLiteral("<a href=\"folder\">%1</a>").arg(folder.toHtmlEscaped()));
}

void TaCfgForm::FormShow()
{
    // Language files made since the dialog was last open are offered too.
    FillLanguageList();
    // Called on every programmatic show, so Close discards unsaved edits: the next show reloads
    // everything from the settings.
    LoadConfig();
    showDataFolder();
    // The check box follows whether the portable settings file exists, not a stored value.
    control<QCheckBox>(O::Portable)->setChecked(QFileInfo::exists(DataDir::GetPortableCfgPath()));
}

void TaCfgForm::SaveMeClick()
{
    // The store moves with the mode, so everything below is written to its new place.
    const bool portable = control<QCheckBox>(O::Portable)->isChecked();
    // The mode is switched only when it changes, and before anything is written, so the batch
    // lands in the store of the new mode.
    if (portable != DataDir::IsPortableMode())
        DataDir::SetPortableMode(portable);
    FormControl::ChangeCaption();
    showDataFolder();
    {
        // The writes below are grouped in one batch and committed together.
        CfgBatch batch;
        FormState::SaveFormState(this, true);
        Cfg::SetInt(O::ExcelGroup, m_excelExisting->isChecked() ? 1 : 0);
        Cfg::SetString(O::CopyText, control<QPlainTextEdit>(O::CopyText)->toPlainText());
        Cfg::SetString(O::ComText, control<QPlainTextEdit>(O::ComText)->toPlainText());
        SaveAutoConnectList();
        batch.commit();
    }
    // The preview analyser is copied to the editors only on Ok. Until then the editors keep their
    // old styles.
    editorStyles().applyStyles();
    accept();
}

void TaCfgForm::FormDeactivate()
{
    QStringList names;
    // Every listed connection is collected, ticked or not, because the copies cover all stored
    // connections.
    for (int i = 0; i < m_cslist->count(); ++i)
        names.append(m_cslist->item(i)->text());
    OptionsRoutines::RefreshUdlCopies(
        names, Cfg::GetBool(O::SaveData, false),
        [](const QString &file, const QString &name) { storedConnections().exportUdl(file, name); });
}

bool TaCfgForm::SearchPages(const QString &text)
{
    QList<QStringList> captions;
    for (int p = 0; p < m_pages->count(); ++p) {
        QStringList texts;
        // Only the page's direct child widgets are read. Controls inside a group box are children
        // of the box, so only the box's title is searched for them.
        for (QWidget *child : m_pages->widget(p)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (const auto *label = qobject_cast<QLabel *>(child))
                texts.append(label->text());
            else if (const auto *push = qobject_cast<QAbstractButton *>(child))
                texts.append(push->text());
            else if (const auto *box = qobject_cast<QGroupBox *>(child))
                texts.append(box->title());
        }
        captions.append(texts);
    }
    const QList<int> pages = OptionsRoutines::MatchingPages(captions, text);
    for (const int p : pages) {
        for (int e = 0; e < m_entries.size(); ++e) {
            // Every entry showing a matching page is made current in turn, and the last one stays.
            // For example "grid" matches the " Data grid " group, so entry 7 is shown.
            if (entries[e].page == p)
                SetIndex(e);
        }
    }
    // False when no page matches, which makes the Enter key beep.
    return !pages.isEmpty();
}

// ---- navigation

QStringList TaCfgForm::EntryTexts()
{
    QStringList texts;
    for (const Entry &entry : entries)
        texts.append(QLatin1String(entry.text));
    return texts;
}

QStringList TaCfgForm::PageCaptions()
{
    QStringList texts;
    for (const char *caption : pageCaptions)
        texts.append(QLatin1String(caption));
    return texts;
}

void TaCfgForm::SetIndex(int NewIndex)
{
    // Indexes outside m_entries are ignored, and the current entry stays.
    if (NewIndex < 0 || NewIndex >= m_entries.size())
        return;
    m_index = NewIndex;
    m_tree->setCurrentItem(m_entries.at(NewIndex));
    // The page is shown directly, because setCurrentItem emits no change when the entry is already
    // current.
    treeEntryChosen(m_entries.at(NewIndex));
}

void TaCfgForm::OpenSVNPage()
{
    // The cloud storage fields are on the source control page too, so both openers go to the same
    // entry.
    SetIndex(EntrySourceControl);
}

void TaCfgForm::OpenCloidStoragePage()
{
    SetIndex(EntrySourceControl);
}

int TaCfgForm::currentPage() const
{
    return m_pages->currentIndex();
}

void TaCfgForm::treeEntryChosen(QTreeWidgetItem *item)
{
    // A null item or a group (stored 0) shows nothing. Any other value is the page number plus
    // one.
    const int pageNumber = item ? item->data(0, PageRole).toInt() : 0;
    if (pageNumber > 0)
        showPage(pageNumber - 1);
}

void TaCfgForm::showPage(int page)
{
    // The page must be a Page value, because the caption table is indexed without a check.
    m_pages->setCurrentIndex(page);
    m_title->setCaption(QLatin1String(pageCaptions[page]));
}

int TaCfgForm::LoadState()
{
    // -1 is returned when no state has been stored.
    return Cfg::GetInt(FormControl::WindowStateSetting, -1);
}

void TaCfgForm::SaveState(int State)
{
    Cfg::SetInt(FormControl::WindowStateSetting, State);
}

bool TaCfgForm::GetOsType()
{
    return OptionsRoutines::GetOsType();
}

// ---- events

void TaCfgForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows started by the program reload the dialog. A spontaneous show from the window
    // system keeps the edits.
    if (!event->spontaneous())
        SlotGuard::run([this] { FormShow(); });
}

void TaCfgForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Losing activation while visible rewrites the ".udl" copies. Regaining it refills the
    // language list.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        SlotGuard::run([this] { FormDeactivate(); });
    // Back from the language window, which may have made a new file.
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow())
        SlotGuard::run([this] { FillLanguageList(); });
}

void TaCfgForm::keyPressEvent(QKeyEvent *event)
{
    // Keys that a control took (a new line in a text box) never get here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The hidden search box's text is searched. The key is still passed on to QDialog below.
        SlotGuard::run([this] {
            if (!SearchPages(control<QLineEdit>(O::AllSearch)->text()))
                QApplication::beep();
        });
    }
    QDialog::keyPressEvent(event);
}

void TaCfgForm::done(int result)
{
    // Closing the hidden instance (the style switch at start-up) is no loss of activation.
    const bool wasShowing = isVisible();
    QDialog::done(result);
    if (wasShowing)
        SlotGuard::run([this] { FormDeactivate(); });
}

// ---- the one instance

TaCfgForm *TaCfgForm::aCfgForm(QWidget *parent)
{
    // Always the same instance, created on first use.
    return SingleWindow<TaCfgForm>::instance(parent);
}

void TaCfgForm::install(QWidget *mainWindow)
{
    TaCfgForm *form = aCfgForm(mainWindow);
    // Switching on the hidden instance puts the stored style in force at start-up. Its reject()
    // does not run FormDeactivate, because the dialog was never showing.
    form->SwitchButtonClick();
    installedOver() = mainWindow;
}

bool TaCfgForm::installed()
{
    // True from install() until the main window is destroyed.
    return installedOver() != nullptr;
}

void TaCfgForm::showInstalled(int entry)
{
    if (QWidget *mainWindow = installedOver())
        ShowOptions(mainWindow, entry);
}

void TaCfgForm::ShowOptions(QWidget *parent, int entry)
{
    TaCfgForm *form = aCfgForm(parent);
    // A dialog that is already showing is left as it is, and no second modal loop starts.
    if (form->isVisible())
        return;
    // A given entry is opened. Otherwise the General entry is opened only the first time, when no
    // entry was ever chosen, and later openings return to the last entry.
    if (entry >= 0)
        form->SetIndex(entry);
    else if (form->Index() < 0)
        form->SetIndex(EntryGeneral);
    // Runs modally. The non-spontaneous show event reloads the dialog from the settings.
    form->exec();
}

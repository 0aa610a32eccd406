#include "foundation/settings/FormState.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/CfgBatch.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <charconv>
#include <future>
#include <memory>
#include <vector>

namespace {

// Puts the store's CacheOnSet back to true however the routine ends.
class CacheOnSetScope
{
public:
    explicit CacheOnSetScope(bool cacheOnSet) { Cfg::CacheOnSet = cacheOnSet; }
    ~CacheOnSetScope() { Cfg::CacheOnSet = true; }
    CacheOnSetScope(const CacheOnSetScope &) = delete;
    CacheOnSetScope &operator=(const CacheOnSetScope &) = delete;
};

QString countName(const QString &p)
{
    return p + QStringLiteral(".Count");
}

void appendNumber(QString &text, int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(QLatin1StringView(digits, end - digits));
}

// Built in one allocation: saving a long list makes some ten of these names per row.
QString rowName(const QString &p, const char *what, int i)
{
    const QLatin1StringView word(what);
    QString name;
    name.reserve(p.size() + word.size() + 24);
    name.append(p).append(u'.').append(word).append(u' ');
    appendNumber(name, i);
    return name;
}

QString subItemName(const QString &p, int i, int j)
{
    QString name = rowName(p, "SubItem", i);
    name.append(u' ');
    appendNumber(name, j);
    return name;
}

// The settings a row is stored as, in the order of their words in the store, which keeps names without regard to
// case: Checked, Imageindex, Item, SubCount, SubItem.
enum class RowSetting { Checked, ImageIndex, Item, SubCount, SubItem };
constexpr RowSetting rowSettingsInStoreOrder[] = {RowSetting::Checked, RowSetting::ImageIndex, RowSetting::Item,
                                                  RowSetting::SubCount, RowSetting::SubItem};

// The numbers from first to before end in the order of their decimal texts ("1", "10", "2"): a name ends its number
// with a space or nothing, both of which sort before a digit, so names made from them come in the store's order.
std::vector<int> inTextOrder(int first, int end)
{
    std::vector<int> numbers;
    if (end <= first)
        return numbers;
    numbers.reserve(size_t(end - first));
    if (first == 0)
        numbers.push_back(0);
    // Depth first through the digits: after n comes n0 if there is one, else the next number up that drops the
    // trailing digits that cannot grow.
    const qint64 last = end - 1;
    qint64 n = 1;
    for (qint64 left = last; left > 0; --left) {
        if (n >= first)
            numbers.push_back(int(n));
        if (n * 10 <= last) {
            n *= 10;
        } else {
            while (n % 10 == 9 || n + 1 > last)
                n /= 10;
            ++n;
        }
    }
    return numbers;
}

// The settings of one kind of row i, or with was (the row as stored) only where the value differs.
void appendRowSetting(QList<std::pair<QString, QString>> &settings, RowSetting kind, const QString &p, int i,
                      const FormState::ListViewRow &row, const FormState::ListViewRow *was,
                      const std::vector<int> &subItemOrder)
{
    switch (kind) {
    case RowSetting::Checked:
        if (!was || was->checked != row.checked)
            settings.append({rowName(p, "Checked", i), Cfg::BoolToText(row.checked)});
        break;
    case RowSetting::ImageIndex:
        if (!was || was->imageIndex != row.imageIndex)
            settings.append({rowName(p, "Imageindex", i), Cfg::IntToText(row.imageIndex)});
        break;
    case RowSetting::Item:
        if (!was || was->caption != row.caption)
            settings.append({rowName(p, "Item", i), row.caption});
        break;
    case RowSetting::SubCount:
        if (!was || was->subItems.size() != row.subItems.size())
            settings.append({rowName(p, "SubCount", i), Cfg::IntToText(int(row.subItems.size()) - 1)});
        break;
    case RowSetting::SubItem:
        for (const int j : subItemOrder) {
            if (j >= row.subItems.size())
                continue;
            if (!was || j >= was->subItems.size() || was->subItems.at(j) != row.subItems.at(j))
                settings.append({subItemName(p, i, j), row.subItems.at(j)});
        }
        break;
    }
}

// Writes the settings of rows from first on, or with stored (the rows as stored) only the values that differ, some
// thousands at a time: one list of them all costs more in fresh memory than the store takes to write them. They go in
// the store's order of names, so that each batch lands after the one before instead of among the names it wrote.
// Each batch is made on a thread of its own while the one before is written.
void writeRowSettings(const QString &p, const QList<FormState::ListViewRow> &rows, int first,
                      const QList<FormState::ListViewRow> *stored = nullptr)
{
    constexpr qsizetype settingsPerWrite = 8192;
    using Settings = QList<std::pair<QString, QString>>;
    qsizetype mostSubItems = 0;
    for (int i = first; i < rows.size(); ++i)
        mostSubItems = std::max(mostSubItems, rows.at(i).subItems.size());
    const std::vector<int> rowOrder = inTextOrder(first, int(rows.size()));
    const std::vector<int> subItemOrder = inTextOrder(0, int(mostSubItems));
    // Where the making stands: the kind of setting, and the place in rowOrder.
    size_t kind = 0;
    size_t at = 0;
    const auto nextBatch = [&] {
        Settings settings;
        settings.reserve(settingsPerWrite + 64);
        for (; kind < std::size(rowSettingsInStoreOrder); ++kind, at = 0) {
            while (at < rowOrder.size()) {
                const int i = rowOrder[at++];
                const FormState::ListViewRow *was = stored && i < stored->size() ? &stored->at(i) : nullptr;
                appendRowSetting(settings, rowSettingsInStoreOrder[kind], p, i, rows.at(i), was, subItemOrder);
                if (settings.size() >= settingsPerWrite)
                    return settings;
            }
        }
        return settings;
    };
    Settings settings = nextBatch();
    while (!settings.isEmpty()) {
        std::future<Settings> next = std::async(std::launch::async, nextBatch);
        Cfg::SetStrings(settings);
        settings = next.get();
    }
}

QList<QObject *> components(const QWidget *form)
{
    QList<QObject *> result;
    for (QObject *object : form->findChildren<QObject *>()) {
        const QString name = object->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            result.append(object);
    }
    return result;
}

bool isDropDownList(const QComboBox *combo)
{
    return !combo->isEditable();
}

} // namespace

void FormState::saveRows(const QString &p, const QList<ListViewRow> &rows, bool cacheFlag, int firstChanged,
                         int storedCount)
{
    const CacheOnSetScope cacheScope(cacheFlag);
    CfgBatch batch;
    // The rows before firstChanged are taken as stored only while the store still holds the count the caller
    // last saw there; anything else (another instance saved meanwhile) writes every row.
    if (firstChanged > 0 && (firstChanged > rows.size() || firstChanged > storedCount ||
                             Cfg::TextToInt(Cfg::ReadStoredSetting(countName(p), QString()), -2) != storedCount - 1))
        firstChanged = 0;
    // Rows beyond the new count stay stored; the count bounds every later load.
    Cfg::DeleteValue(p);
    Cfg::SetInt(countName(p), int(rows.size()) - 1);
    writeRowSettings(p, rows, std::max(firstChanged, 0));
    batch.commit();
}

void FormState::saveRowChanges(const QString &p, const QList<ListViewRow> &rows, const QList<ListViewRow> &stored,
                               bool cacheFlag)
{
    const CacheOnSetScope cacheScope(cacheFlag);
    CfgBatch batch;
    const bool known = Cfg::TextToInt(Cfg::ReadStoredSetting(countName(p), QString()), -2) == stored.size() - 1;
    Cfg::DeleteValue(p);
    if (!known || stored.size() != rows.size())
        Cfg::SetInt(countName(p), int(rows.size()) - 1);
    writeRowSettings(p, rows, 0, known ? &stored : nullptr);
    batch.commit();
}

namespace {

// The rows as the loading rule reads them, from any source with GetInt and GetString.
template <typename Source> QList<FormState::ListViewRow> readRows(const Source &source, const QString &p)
{
    QList<FormState::ListViewRow> rows;
    const int last = source.GetInt(countName(p), -1);
    if (last < 0)
        return rows;
    rows.reserve(last + 1);
    for (int i = 0; i <= last; ++i) {
        FormState::ListViewRow row;
        const int lastSub = source.GetInt(rowName(p, "SubCount", i), -1);
        row.caption = source.GetString(rowName(p, "Item", i), QString());
        for (int j = 0; j <= lastSub; ++j)
            row.subItems.append(source.GetString(subItemName(p, i, j), QString()));
        row.imageIndex = source.GetInt(rowName(p, "Imageindex", i), -1);
        rows.append(row);
    }
    return rows;
}

// Reads through Cfg and its read cache.
struct CachedSettings
{
    QString GetString(const QString &par, const QString &defvalue) const { return Cfg::GetString(par, defvalue); }
    qint32 GetInt(const QString &par, qint32 defvalue) const { return Cfg::GetInt(par, defvalue); }
};

} // namespace

QList<FormState::ListViewRow> FormState::loadRows(const QString &p)
{
    const CacheOnSetScope cacheScope(false);
    // One read of the store for every row instead of one per setting; each read below then hits the cache.
    Cfg::PreloadSettings(p + u'.');
    return readRows(CachedSettings(), p);
}

namespace {

// Row settings as a bulk read hands them over, in any order, put together into rows by the same rules as readRows.
class StoredRows
{
public:
    // suffix is the name after the prefix and its dot; names that readRows would never ask for are skipped.
    void take(QStringView suffix, const QString &value)
    {
        const QLatin1String count("Count");
        if (suffix.size() == count.size() && suffix.compare(count, Qt::CaseInsensitive) == 0) {
            m_last = Cfg::TextToInt(value, -1);
            // The count mostly comes first; a row holds some eight settings that are kept.
            if (m_last > 0 && m_last < (1 << 24))
                m_settings.reserve(std::max(m_settings.size(), size_t(m_last + 1) * 8));
            return;
        }
        struct Form
        {
            QLatin1String word;
            Kind kind;
        };
        // Sub-items first: most settings of a row are sub-items.
        static const Form forms[] = {{QLatin1String("SubItem "), Kind::SubItem},
                                     {QLatin1String("Item "), Kind::Item},
                                     {QLatin1String("SubCount "), Kind::SubCount},
                                     {QLatin1String("Imageindex "), Kind::ImageIndex}};
        for (const Form &form : forms) {
            // Names mostly keep the spelling they were saved with, which compares without folding.
            if (!suffix.startsWith(form.word) && !suffix.startsWith(form.word, Qt::CaseInsensitive))
                continue;
            QStringView numbers = suffix.mid(form.word.size());
            int sub = 0;
            if (form.kind == Kind::SubItem) {
                const qsizetype blank = numbers.indexOf(u' ');
                if (blank < 0 || !parseIndex(numbers.mid(blank + 1), sub))
                    return;
                numbers = numbers.left(blank);
            }
            int row = 0;
            if (parseIndex(numbers, row))
                m_settings.push_back({row, sub, form.kind, value});
            return;
        }
    }

    QList<FormState::ListViewRow> rows() const
    {
        QList<FormState::ListViewRow> rows;
        if (m_last < 0)
            return rows;
        rows.resize(m_last + 1);
        std::vector<int> lastSub(size_t(m_last) + 1, -1);
        for (const Setting &setting : m_settings) {
            if (setting.row > m_last)
                continue;
            FormState::ListViewRow &row = rows[setting.row];
            switch (setting.kind) {
            case Kind::SubCount:
                lastSub[setting.row] = Cfg::TextToInt(setting.value, -1);
                break;
            case Kind::Item:
                row.caption = setting.value;
                break;
            case Kind::ImageIndex:
                row.imageIndex = Cfg::TextToInt(setting.value, -1);
                break;
            case Kind::SubItem:
                break;
            }
        }
        for (int i = 0; i <= m_last; ++i) {
            if (lastSub[i] >= 0)
                rows[i].subItems = QStringList(qsizetype(lastSub[i]) + 1, QString());
        }
        for (const Setting &setting : m_settings) {
            if (setting.kind == Kind::SubItem && setting.row <= m_last && setting.sub <= lastSub[setting.row])
                rows[setting.row].subItems[setting.sub] = setting.value;
        }
        return rows;
    }

private:
    enum class Kind { SubCount, Item, ImageIndex, SubItem };
    struct Setting
    {
        int row;
        int sub;
        Kind kind;
        QString value;
    };

    // Only the form the names are written in: "5", never "05" or "+5", which name other settings.
    static bool parseIndex(QStringView text, int &value)
    {
        if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.front() == u'0'))
            return false;
        value = 0;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c.unicode() - u'0');
        }
        return true;
    }

    int m_last = -1;
    std::vector<Setting> m_settings;
};

} // namespace

QList<FormState::ListViewRow> FormState::loadStoredRows(const QString &p)
{
    const QString prefix = p + u'.';
    StoredRows rows;
    Cfg::VisitStoredSettings(
        prefix, [&](QStringView name, const QString &value) { rows.take(name.mid(prefix.size()), value); });
    return rows.rows();
}

QList<FormState::ListViewRow> FormState::itemRows(const QTreeWidget *list)
{
    QList<ListViewRow> rows;
    rows.reserve(list->topLevelItemCount());
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        ListViewRow row;
        row.caption = item->text(0);
        for (int j = 1; j < item->columnCount(); ++j)
            row.subItems.append(item->text(j));
        row.checked = item->checkState(0) == Qt::Checked;
        const QVariant image = item->data(0, ImageIndexRole);
        row.imageIndex = image.isValid() ? image.toInt() : -1;
        rows.append(row);
    }
    return rows;
}

void FormState::addItemRows(QTreeWidget *list, const QList<ListViewRow> &rows)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const ListViewRow &row : rows) {
        auto *item = new QTreeWidgetItem(QStringList{row.caption} + row.subItems);
        item->setData(0, ImageIndexRole, row.imageIndex);
        items.append(item);
    }
    list->addTopLevelItems(items);
}

void FormState::SaveListViewToConfig(const QTreeWidget *list, const QString &prefix, bool cacheFlag)
{
    if (!list) {
        Cfg::CacheOnSet = true;
        return;
    }
    saveRows(prefix.isEmpty() ? list->objectName() : prefix, itemRows(list), cacheFlag);
}

void FormState::LoadListViewFromConfig(QTreeWidget *list, const QString &prefix)
{
    if (!list)
        return;
    list->setUpdatesEnabled(false);
    struct Resume
    {
        QTreeWidget *list;
        ~Resume() { list->setUpdatesEnabled(true); }
    } resume{list};
    addItemRows(list, loadRows(prefix.isEmpty() ? list->objectName() : prefix));
}

void FormState::LoadFormState(QWidget *form)
{
    for (QObject *component : components(form)) {
        const QString name = component->objectName();
        if (auto *check = qobject_cast<QCheckBox *>(component)) {
            check->setChecked(Cfg::GetBool(name, check->isChecked()));
        } else if (auto *edit = qobject_cast<QLineEdit *>(component)) {
            edit->setText(Cfg::GetString(name, edit->text()));
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(component)) {
            memo->setPlainText(Cfg::GetString(name, memo->toPlainText()));
        } else if (auto *rich = qobject_cast<QTextEdit *>(component)) {
            rich->setPlainText(Cfg::GetString(name, rich->toPlainText()));
        } else if (auto *combo = qobject_cast<QComboBox *>(component)) {
            if (isDropDownList(combo)) {
                // -1 (nothing was selected) and indexes beyond the list keep the current selection.
                const int index = Cfg::GetInt(name, combo->currentIndex());
                if (index >= 0 && index < combo->count())
                    combo->setCurrentIndex(index);
            } else {
                combo->setCurrentText(Cfg::GetString(name, combo->currentText()));
            }
        } else if (auto *spin = qobject_cast<QSpinBox *>(component)) {
            spin->setValue(Cfg::GetInt(name, spin->value()));
        }
    }
}

void FormState::SaveFormState(const QWidget *form, bool cacheFlag)
{
    const CacheOnSetScope cacheScope(cacheFlag);
    CfgBatch batch;
    for (QObject *component : components(form)) {
        const QString name = component->objectName();
        if (auto *button = qobject_cast<QAbstractButton *>(component);
            button && (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))) {
            Cfg::SetBool(name, button->isChecked());
        } else if (auto *action = qobject_cast<QAction *>(component); action && action->isCheckable()) {
            Cfg::SetBool(name, action->isChecked());
        } else if (auto *edit = qobject_cast<QLineEdit *>(component)) {
            Cfg::SetString(name, edit->text());
        } else if (auto *combo = qobject_cast<QComboBox *>(component)) {
            if (isDropDownList(combo))
                Cfg::SetInt(name, combo->currentIndex());
            else
                Cfg::SetString(name, combo->currentText());
        } else if (auto *spin = qobject_cast<QSpinBox *>(component)) {
            Cfg::SetInt(name, spin->value());
        }
        // Memos are only loaded: most of them show information, which is not worth storing.
    }
    batch.commit();
}

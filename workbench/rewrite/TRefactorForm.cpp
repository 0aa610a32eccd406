/*
 * Applies the numbered commands of the Refactor and delete-word menus to a piece of SQL text,
 * changing it in place. Refactor first records the text through the addToHistory hook, then strips
 * comments for every command but Format and passes the work to TRParser. DeleteWord removes
 * characters directly. Everything interactive goes through m_hooks: askText for prompts and fields
 * for a table's column list. When a hook is not set, the command leaves the text unchanged or
 * falls back to what the text already holds.
 */
#include "workbench/rewrite/TRefactorForm.h"

#include "foundation/text/Translation.h"
#include "workbench/TSQLParser.h"
#include "workbench/rewrite/TRParser.h"

void TRefactorForm::Refactor(QString &text, int number)
{
    // The history gets the text as it was before any change, Rename included.
    if (m_hooks.addToHistory)
        m_hooks.addToHistory(text);
    // Rename works on the text as it is, comments and all, and the answer replaces it whole; with
    // no askText hook, ask returns nothing, the same as a cancel.
    if (number == Rename) {
        // Cancelled, the text stays exactly as it was.
        if (const std::optional<QString> answer = ask("Rename", "Enter new name", text))
            text = *answer;
        return;
    }
    // Only the number equal to Format keeps comments; any other number that reaches the format
    // branch below is laid out after its comments were removed.
    if (number != Format)
        text = TSQLParser::DeleteAllComments(text, m_dialect);

    switch (number) {
    case SelectFields:
        if (TSQLParser::isSelect(text, m_dialect)) {
            const QString fields = GetFields(TRParser::GetTableNameFromSelect(text, m_dialect));
            // Without a hook, or with no columns, the current select list is used again, so the
            // command only resets the blanks around it: "SELECT  a,b  FROM t" becomes "SELECT a,b
            // FROM t".
            const QString list = fields.isEmpty() ? TRParser::GetFieldsFromSelect(text, m_dialect) : fields;
            text = TRParser::RefactorSelect(text, u' ' + list + u' ', m_dialect);
        }
        break;
    case SelectAll:
        if (TSQLParser::isSelect(text, m_dialect))
            text = TRParser::RefactorSelect(text, QStringLiteral(" * "), m_dialect);
        break;
    case DeleteOrderBy:
        if (TSQLParser::isSelect(text, m_dialect))
            TRParser::DeleteOrder(text, m_dialect);
        break;
    case DeleteWhereClause:
        if (TSQLParser::isSelect(text, m_dialect))
            TRParser::DeleteWhere(text, m_dialect);
        break;
    case InsertToFields:
        if (TSQLParser::isInsert(text, m_dialect)) {
            // Without a field list the column list would become "()", which no database accepts.
            const QString fields = GetFields(TRParser::GetTableNameFromInsert(text, m_dialect));
            if (!fields.isEmpty())
                text = TRParser::RefactorInsert(text, QStringLiteral(" (") + fields + QStringLiteral(") "), m_dialect);
        }
        break;
    case InsertToAll:
        if (TSQLParser::isInsert(text, m_dialect))
            text = TRParser::RefactorInsert(text, QStringLiteral(" "), m_dialect);
        break;
    case OrderAsc:
        if (TSQLParser::isSelect(text, m_dialect))
            TRParser::SelectAddOrderAsc(text, QStringLiteral(" ORDER BY 1 ASC"), m_dialect);
        break;
    case OrderDesc:
        if (TSQLParser::isSelect(text, m_dialect))
            TRParser::SelectAddOrderDesc(text, m_dialect);
        break;
    case Dublicate:
        TRParser::Duplicate(text);
        break;
    case AddSeparator:
        // The ";" is added even when the text already ends with one.
        text = TRParser::AddSeparator(text, QStringLiteral(";"));
        break;
    case ExecToBeginEnd:
        TRParser::ExecToBeginEnd(text, m_dialect);
        break;
    case DeleteComment:
        // Step one already removed them.
        break;
    default:
        // Numbers from Format up to, but not including, Rename that no case above takes are layout
        // commands.
        if (number >= Format && number < Rename)
            text = TRParser::FormatSQL(text, m_dialect);
        break;
    }
}

void TRefactorForm::DeleteWord(QString &text, int number)
{
    switch (number) {
    case DoubleQuotes:
        text.remove(u'"');
        break;
    case SingleQuotes:
        text.remove(u'\'');
        break;
    case Backslashes:
        text.remove(u'\\');
        break;
    case Symbol:
        // Only the answer's first character is used, and every occurrence of it goes: an answer of
        // "ab" removes every "a".
        if (const std::optional<QString> answer = ask("Set symbol to delete", "Enter symbol", QString());
            answer && !answer->isEmpty()) {
            // A character outside the basic plane is two code units and goes as one.
            const bool pair = answer->size() > 1 && answer->at(0).isHighSurrogate() && answer->at(1).isLowSurrogate();
            text.remove(answer->left(pair ? 2 : 1));
        }
        break;
    case EmptyLines:
        text = TSQLParser::DeleteEmptyLines(text);
        break;
    default:
        // Any other number removes every ";" from the text, including those inside quotes.
        text.remove(u';');
        break;
    }
}

QString TRefactorForm::GetFields(const QString &tableName) const
{
    // Returns empty without a fields hook, which callers treat as no known columns.
    return m_hooks.fields ? m_hooks.fields(tableName) : QString();
}

std::optional<QString> TRefactorForm::ask(const char *caption, const char *prompt, const QString &text) const
{
    if (!m_hooks.askText)
        return std::nullopt;
    // Caption and prompt are UTF-8 literals translated before they reach the hook; text is the
    // default answer.
    return m_hooks.askText(Translation::TranslateText(QString::fromUtf8(caption)),
                           Translation::TranslateText(QString::fromUtf8(prompt)), text);
}

#pragma once

// The statements of the object dialogs (users, roles, sequences, table spaces, schemas, types, indexes,
// triggers, procedures, synonyms, grants, passwords) in the Oracle dialect. Names typed into a dialog are
// quoted part by part where they need it; a password always goes out as a quoted literal with inner quotes
// doubled, so it reads back exactly and the history can mask it.

#include <QString>
#include <QStringList>

class ObjectStatements
{
public:
    ObjectStatements() = delete;

    // The 43 roles the new-user dialog offers, in its order.
    static const QStringList &UserRoles();

    // A typed name, quoted part by part ("owner.name") where it needs it, by the rules of the connection the
    // statement will likely run on (SqlNames::current); double quotes without one.
    static QString name(const QString &typed);
    // A comma-separated list of names ("a, b"), each quoted where it needs it.
    static QString nameList(const QString &typed);
    // A password as a double-quoted literal, inner quotes doubled, and backslashes too where the server reads
    // them as escapes.
    static QString password(const QString &typed);
    // A text literal in single quotes, inner quotes doubled.
    static QString literal(const QString &text);

    // A password is refused when empty, when the two entries differ or when it holds a blank.
    static bool PasswordAccepted(const QString &password, const QString &confirm);

    static QString CreateType(const QString &typeName, const QString &asType);
    // Grants follow the user's line only while grantConnect is set.
    static QString CreateUser(const QString &user, const QString &password, bool grantConnect,
                              const QStringList &roles);

    struct Sequence
    {
        QString name;
        qint64 minimum = 1;
        qint64 maximum = 2147483647;
        qint64 increment = 1;
        qint64 start = 1;
        bool decrement = false;
        bool cycle = false;
        bool order = false;
        bool noCache = false;
        qint64 cacheSize = 20;
    };
    static QString CreateSequence(const Sequence &sequence);

    static QString CreateTablespace(const QString &tablespace, const QString &datafile);
    static QString CreateSchema(const QString &schema, const QString &options);
    // On MySQL the user is an account, 'user'@'host' as the object tree lists it, or a user name alone.
    static QString ChangePassword(const QString &user, const QString &password);
    // The privilege or role text goes out as typed: it may be a privilege clause ("SELECT ON emp"). On MySQL
    // each grantee is an account, as ChangePassword takes it.
    static QString GrantRevoke(const QString &privilege, const QString &grantee, bool grant);
    // "USERS(USERID)": the table and the fields in parentheses are quoted separately, whether typed bare or in
    // backquotes or double quotes; a field may carry ASC or DESC, and an expression goes out as typed. Empty when
    // the fields could end the statement early.
    static QString CreateIndex(const QString &indexName, const QString &tableAndFields, bool bitmap, bool reverseScans);

    struct Trigger
    {
        QString name;
        QString table;
        bool onInsert = false;
        bool onDelete = false;
        bool onUpdate = false;
        QString updateColumns;
        QString firing = QStringLiteral("AFTER");
        QString body;
    };
    static QString CreateTrigger(const Trigger &trigger);

    // The object kinds of the procedure dialog, in the order of its type list.
    static const QStringList &ProcedureTypes();
    enum class ProcedureFormat { As, AsEnd, BeginEnd };
    struct Procedure
    {
        QString name;
        bool replace = false;
        QString type = QStringLiteral("Procedure");
        ProcedureFormat format = ProcedureFormat::As;
        bool useParams = false;
        QString params;
        QString body;
    };
    static QString CreateProcedure(const Procedure &procedure);

    static QString CreateSynonym(bool isPublic, const QString &synonym, const QString &object);

    // How a new role is identified; None (no item chosen) is treated as By.
    enum class RoleIdentification { None, NotIdentified, Using, By };
    static QString CreateRole(const QString &role, RoleIdentification identification, const QString &value);

    // Every line of a memo's text ends in CR LF.
    static QString memoLines(const QString &text);
};

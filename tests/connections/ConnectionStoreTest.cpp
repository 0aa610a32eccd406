/*
 * Checks the connection store, which keeps each connection's fields in the settings under
 * template\databases\<name>\db. It covers saving, reading, listing, renaming and cloning
 * connections, and building their strings. The raw helper reads a stored value straight from the
 * settings, so a test can compare what is kept with what ReadConnection returns. Parameterised
 * round trips save each TConnectInfo and read every field back, then check which values are
 * enciphered with StoredSecrets and which are plain. Other tests fix the naming rules: names
 * compare without case, names unfit for keys raise ConnectionError before anything is written, and
 * unknown names read as empty without creating a key.
 */
#include "connections/ConnectionStore.h"
#include "connections/AutoConnectList.h"
#include "connections/ConnectionError.h"
#include "foundation/settings/RegIniRoutines.h"
#include "foundation/settings/StoredSecrets.h"
#include "tests/connections/StoreFixture.h"
#include "tests/support/TempDir.h"

#include <QDir>

namespace {

// Settings path of one connection's values; %1 takes the connection name.
const QString fields = QStringLiteral("template\\databases\\%1\\db");

QString raw(const QString &connection, const QString &value)
{
    // The "<missing>" default lets a test tell an absent value from a value stored empty.
    return RegReadString(value, QStringLiteral("<missing>"), fields.arg(connection));
}

void save(const TConnectInfo &c)
{
    // Forwards the fields in SaveConnection's argument order, which is not the order of
    // TConnectInfo's initialisers used by the cases.
    SaveConnection(c.Name, c.DB, c.Username, c.Password, c.Provider, c.Wa, c.Schema, c.Initcatalog, c.Bcustom, c.Udl,
                   c.Description);
}

TConnectInfo read(const QString &name)
{
    TConnectInfo info;
    // ReadConnection takes the full settings key built by ConnectionKey, not the bare name.
    ReadConnection(ConnectionKey(name), info);
    return info;
}

struct RoundTripCase
{
    const char *name;
    TConnectInfo info;
};

// Initialisers in TConnectInfo order: name, username, password, provider, data source, custom
// flag, own string, schema, Wa, catalogue, description. The last case puts non-ASCII text and the
// separators ; = " ' into user and password, which must come back unchanged.
const RoundTripCase roundTripCases[] = {
    {"ServerLogin",
     {"Sales", "scott", "tiger", "PostgreSQL ODBC driver (Unicode version) (PostgreSQL Unicode)", "db.local:5433",
      false, "", "POSTGRES.scm", 0, "sales", "Sales server"}},
    {"EmptyPassword", {"Empty", "scott", "", "SQLite3 ODBC Driver (SQLite3)", "/tmp/a.db", false, "", "", 0, "", ""}},
    {"SystemAuthentication", {"Sys", "", "", "P", "D", false, "", "", 1, "", ""}},
    {"NoAuthentication", {"None", "u", "p", "MSDASQL.1", "My DSN", false, "", "", 2, "", ""}},
    {"Custom",
     {"Custom", "", "", "", "", true, "DRIVER={SQLite3};Database=/tmp/c.db;", "SQLITE.scm", 0, "", "own string"}},
    {"UnicodeAndPunctuation",
     {"Ünïcode ☃", "usér;x", "pâss\"w'd;=", "Prov (X)", "файл.db", false, "", "s.scm", 0, "каталог", "описание 😀"}},
};

class ConnectionRoundTrip : public StoreFixture, public testing::WithParamInterface<RoundTripCase>
{
};

TEST_P(ConnectionRoundTrip, ReadsBackEveryField)
{
    const TConnectInfo &c = GetParam().info;
    save(c);
    const TConnectInfo back = read(c.Name);
    EXPECT_EQ(back.Name, QString()) << "the reader does not fill the name";
    EXPECT_EQ(back.Username, c.Username);
    EXPECT_EQ(back.Password, c.Password);
    EXPECT_EQ(back.Provider, c.Provider);
    EXPECT_EQ(back.DB, c.DB);
    EXPECT_EQ(back.Bcustom, c.Bcustom);
    EXPECT_EQ(back.Udl, c.Udl);
    EXPECT_EQ(back.Schema, c.Schema);
    EXPECT_EQ(back.Wa, c.Wa);
    EXPECT_EQ(back.Initcatalog, c.Initcatalog);
    EXPECT_EQ(back.Description, c.Description);
}

TEST_P(ConnectionRoundTrip, StoresSecretsEncipheredAndTheRestPlain)
{
    const TConnectInfo &c = GetParam().info;
    save(c);
    // Eight values go through EncryptValue, with the custom flag written as "1" or "0". Wa,
    // description and the modified stamp are stored plain.
    const struct
    {
        const char *value;
        QString text;
    } enciphered[] = {
        {"username", c.Username}, {"password", c.Password},          {"database", c.DB}, {"initcatalog", c.Initcatalog},
        {"provider", c.Provider}, {"custom", c.Bcustom ? "1" : "0"}, {"udl", c.Udl},     {"schema", c.Schema}};
    for (const auto &e : enciphered) {
        const QString stored = raw(c.Name, e.value);
        // Equality with a fresh EncryptValue of the same text shows the cipher gives one output
        // per text.
        EXPECT_EQ(stored, StoredSecrets::EncryptValue(e.text)) << e.value;
        // A non-empty value is never stored as itself; an empty one is stored empty rather than
        // enciphered.
        if (!e.text.isEmpty())
            EXPECT_NE(stored, e.text) << e.value;
        else
            EXPECT_EQ(stored, QString()) << e.value;
    }
    EXPECT_EQ(raw(c.Name, "wa"), QString::number(c.Wa));
    EXPECT_EQ(raw(c.Name, "description"), c.Description);
    // Every save writes a non-empty stamp under the value name "modifed".
    EXPECT_FALSE(raw(c.Name, "modifed").isEmpty());
}

// Each instance is named from the case's name field, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Cases, ConnectionRoundTrip, testing::ValuesIn(roundTripCases),
                         [](const auto &info) { return std::string(info.param.name); });

class ConnectionStore : public StoreFixture
{
};

TEST_F(ConnectionStore, SaveKeepsValuesItDoesNotKnow)
{
    // The second save must update the values it writes in place and leave values it does not
    // write, such as "created" and "extra".
    SaveConnection("A", "D", "U", "P", "Prov", 0, "", "", false, "", "");
    RegWriteString("created", "yesterday", fields.arg("A"));
    RegWriteString("extra", "kept", fields.arg("A"));
    SaveConnection("A", "D2", "U", "P", "Prov", 0, "", "", false, "", "");
    EXPECT_EQ(raw("A", "created"), "yesterday");
    EXPECT_EQ(raw("A", "extra"), "kept");
    EXPECT_EQ(read("A").DB, "D2");
}

TEST_F(ConnectionStore, SaveUnderAnotherCaseUpdatesTheSameConnection)
{
    // The second save, under another case, updates the first entry; the stored name keeps its
    // first spelling.
    SaveConnection("Sales", "D1", "", "", "P", 2, "", "", false, "", "");
    SaveConnection("SALES", "D2", "", "", "P", 2, "", "", false, "", "");
    QStringList names;
    ListConnections(names);
    EXPECT_EQ(names, QStringList{"Sales"});
    EXPECT_EQ(read("sales").DB, "D2");
}

TEST_F(ConnectionStore, SaveRefusesNamesThatCannotBeKeys)
{
    // Refused: empty, backslash, slash, "..", a leading blank and a line break.
    for (const QString &name :
         {QString(), QString("a\\b"), QString("a/b"), QString(".."), QString(" a"), QString("a\nb")}) {
        EXPECT_THROW(SaveConnection(name, "D", "", "", "P", 2, "", "", false, "", ""), ConnectionError)
            << name.toStdString();
        EXPECT_THROW(SaveCustomConnection(name, "S", ""), ConnectionError);
    }
    // The name is checked before anything is written: not even the parent key exists afterwards.
    EXPECT_FALSE(RegKeyExistsHKCU("template\\databases"));
}

TEST_F(ConnectionStore, SaveCustomConnectionStoresOnlyTheString)
{
    // The custom save writes only the string and the schema; Wa reads 0 and the other fields read
    // empty.
    SaveCustomConnection("C", "DSN=x;", "S.scm");
    const TConnectInfo info = read("C");
    EXPECT_TRUE(info.Bcustom);
    EXPECT_EQ(info.Udl, "DSN=x;");
    EXPECT_EQ(info.Schema, "S.scm");
    EXPECT_EQ(info.Wa, 0);
    EXPECT_EQ(info.DB, QString());
    EXPECT_EQ(info.Provider, QString());
}

TEST_F(ConnectionStore, ReadingAnUnknownNameCreatesNothing)
{
    SaveConnection("Known", "D", "", "", "P", 2, "", "", false, "", "");
    TConnectInfo info;
    // A stale username shows whether the reader clears the info when the name is unknown.
    info.Username = "stale";
    // An unknown name returns false, resets the info's fields and creates no key.
    EXPECT_FALSE(ReadConnection(ConnectionKey("Unknown"), info));
    EXPECT_EQ(info.Username, QString());
    EXPECT_FALSE(RegKeyExistsHKCU(ConnectionKey("Unknown")));
    QStringList names;
    ListConnections(names);
    EXPECT_EQ(names, QStringList{"Known"});
}

TEST_F(ConnectionStore, DamagedFieldsReadEmptyAndStayStored)
{
    SaveConnection("A", "D", "U", "P", "Prov", 0, "", "", false, "", "");
    // Four kinds of damage: text that is not base64, a base64 value of the right shape, a
    // non-number for wa, and a provider enciphered under another phrase.
    const struct
    {
        const char *value;
        QString damage;
    } damaged[] = {{"password", "not base64 !"},
                   {"username", "AAAAAAAAAAAAAAAAAAAAAA=="},
                   {"wa", "two"},
                   {"provider", StoredSecrets::EncryptString("Prov", "another phrase")}};
    for (const auto &d : damaged)
        RegWriteString(d.value, d.damage, fields.arg("A"));
    // Each damaged field reads as empty or zero, while the untouched DB still reads "D".
    const TConnectInfo info = read("A");
    EXPECT_EQ(info.Password, QString());
    EXPECT_EQ(info.Username, QString());
    EXPECT_EQ(info.Wa, 0);
    EXPECT_EQ(info.Provider, QString());
    EXPECT_EQ(info.DB, "D");
    // Reading never rewrites the store: every damaged value is still there as written.
    for (const auto &d : damaged)
        EXPECT_EQ(raw("A", d.value), d.damage) << d.value;
}

TEST_F(ConnectionStore, ListsAndFiltersNames)
{
    for (const char *name : {"Sales", "sales archive", "Stock", "Test"})
        SaveConnection(name, "D", "", "", "P", 2, "", "", false, "", "");
    QStringList names;
    ListConnectionsFiltered(names, "ales");
    EXPECT_EQ(names, (QStringList{"Sales", "sales archive"}));
    ListConnectionsFiltered(names, "S");
    EXPECT_EQ(names, (QStringList{"Sales", "Stock"}));
    ListConnectionsFiltered(names, "");
    EXPECT_EQ(names.size(), 4);
    EXPECT_EQ(FindConnection("STOCK"), "Stock");
    EXPECT_EQ(FindConnection("Nothing"), QString());
}

TEST_F(ConnectionStore, GetConnectionStringBuildsOrPassesTheOwnString)
{
    // "Login" has a custom string but the custom flag off, so the string is built from the fields
    // and "ignored" is not used.
    SaveConnection("Login", "D", "U", "", "Desc (P)", 0, "", "C", false, "ignored", "");
    SaveConnection("Custom", "D", "U", "pw", "Desc (P)", 0, "", "C", true, "DSN=own;", "");
    SaveConnection("Cut", "D", "U", "pw", "Broken (P", 2, "", "", false, "", "");
    // Looked up without case. With Wa 0 the string has login fields, the empty password is left
    // out, and catalogue C becomes database=C.
    EXPECT_EQ(GetConnectionString("login"),
              "Provider=P;Data Source=D;Persist Security Info=true;User ID=U;database=C;");
    EXPECT_EQ(GetConnectionString("Custom"), "DSN=own;");
    // The provider text "Broken (P" has no closed group, so the provider id comes out empty.
    EXPECT_EQ(GetConnectionString("Cut"), "Provider=;Data Source=D;Persist Security Info=false;");
    // An unknown name gives an empty string and creates no key.
    EXPECT_EQ(GetConnectionString("Missing"), QString());
    EXPECT_FALSE(RegKeyExistsHKCU(ConnectionKey("Missing")));
}

TEST_F(ConnectionStore, TryGetConnectionStringGivesEmptyTextForWhatIsNotStored)
{
    SaveConnection("A", "D", "", "", "P", 2, "", "", false, "", "");
    // Found without case, and built the same way as GetConnectionString.
    EXPECT_EQ(TryGetConnectionString("a"), "Provider=P;Data Source=D;Persist Security Info=false;");
    EXPECT_EQ(TryGetConnectionString("B"), QString());
    // A name holding a backslash would point into a subkey; it gives empty text, as the empty name
    // does below.
    EXPECT_EQ(TryGetConnectionString("A\\db"), QString());
    EXPECT_EQ(TryGetConnectionString(""), QString());
}

TEST_F(ConnectionStore, RenameAndCloneCopyTheWholeKey)
{
    SaveConnection("A", "D", "U", "P", "Prov", 0, "", "", false, "", "first");
    RegWriteString("created", "stamp", fields.arg("A"));
    RegWriteString("v", "1", ConnectionKey("A") + "\\tree\\x");

    // Cloning copies the whole key: untouched values like "created", enciphered fields and subkeys
    // such as tree\x.
    EXPECT_TRUE(CloneConnection("A", "B"));
    EXPECT_EQ(raw("B", "created"), "stamp");
    EXPECT_EQ(read("B").Password, "P");
    EXPECT_EQ(RegReadString("v", "", ConnectionKey("B") + "\\tree\\x"), "1");

    // Rename and clone refuse a target already stored under any case: "b" matches B and "a"
    // matches A.
    EXPECT_FALSE(RenameConnection("A", "b")) << "b is stored already";
    EXPECT_FALSE(CloneConnection("A", "a"));
    // A rename moves the key: the old one is gone and the fields read under the new name.
    EXPECT_TRUE(RenameConnection("A", "C"));
    EXPECT_FALSE(RegKeyExistsHKCU(ConnectionKey("A")));
    EXPECT_EQ(read("C").Description, "first");

    // A rename may change only the case; the list then shows the new spelling and the fields
    // survive.
    EXPECT_TRUE(RenameConnection("c", "CC"));
    EXPECT_TRUE(RenameConnection("CC", "cc")) << "a change of case alone";
    QStringList names;
    ListConnections(names);
    EXPECT_TRUE(names.contains("cc"));
    EXPECT_FALSE(names.contains("CC"));
    EXPECT_EQ(read("cc").Password, "P");

    // A target that cannot be a key throws ConnectionError.
    EXPECT_THROW(RenameConnection("cc", "x/y"), ConnectionError);
    // "CC" deletes the entry stored as "cc", since names compare without case; then the store is
    // empty.
    DeleteConnection("CC");
    DeleteConnection("B");
    ListConnections(names);
    EXPECT_TRUE(names.isEmpty());
}

// The key file cannot be made (a plain file stands where its folder goes): the save raises and the stored
// connection keeps every field.
TEST_F(ConnectionStore, AKeyFileThatCannotBeCreatedLeavesTheStoredConnectionAsItWas)
{
    const TConnectInfo before{"Sales", "scott", "tiger", "Prov", "sales.db", false, "", "SQLITE.scm", 0, "", "d"};
    save(before);
    const QString storedPassword = raw("Sales", "password");

    // Both variables are saved first and written back after the failing calls. In between, the
    // config home points at a directory where a plain file takes the place of the folder.
    const QByteArray secret = qgetenv("TEVRANDI_SECRET");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QString blocked = m_dir.file("config");
    QDir().mkpath(blocked);
    put(blocked + "/tevrandi", "a plain file where the folder goes");
    qunsetenv("TEVRANDI_SECRET");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocked));
    TConnectInfo changed = before;
    changed.Password = "new password";
    changed.Username = "adams";
    EXPECT_ANY_THROW(save(changed));
    // The auto-connect list is written to the same place and fails the same way.
    EXPECT_ANY_THROW(WriteAutoConnectList(";Sales"));
    qputenv("TEVRANDI_SECRET", secret);
    qputenv("XDG_CONFIG_HOME", config);

    // The stored cipher text is unchanged, and reading still gives the old username, password and
    // file.
    EXPECT_EQ(raw("Sales", "password"), storedPassword);
    const TConnectInfo back = read("Sales");
    EXPECT_EQ(back.Username, "scott");
    EXPECT_EQ(back.Password, "tiger");
    EXPECT_EQ(back.DB, "sales.db");
}

} // namespace

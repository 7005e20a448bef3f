/*
 * Implements the connection-aware parts of the ADO links. Words and text links both report the
 * connection string, with any password attributes cut out, as their database name. In BeforeState
 * the words link lowercases that string and, with AutoConfig on, matches provider substrings in
 * it: for a build it picks the words table's type names, and for an update or search the quote
 * character and letter case. The inherited BeforeState runs afterwards. The text link lists fields
 * through the query's connection and reports no indexes.
 */
#include "drivers/lxADO/lxADO.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/lxConst.h"

namespace lexhound {

namespace {

// Each char goes through unsigned char because passing a negative char to std::tolower is
// undefined.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// `connection` without its password attributes (PWD, Password). A value may stand in braces, inside
// which ";" is a character of its own and "}}" a brace.
std::string WithoutPassword(const std::string& connection) {
  // Starts with one empty slot so text before the first ";" has somewhere to go; "a;;b" yields
  // three attributes, the middle one empty.
  std::vector<std::string> attributes(1);
  bool braced = false;
  for (std::size_t i = 0; i < connection.size(); ++i) {
    const char c = connection[i];
    // A ";" inside braces is kept as text; outside them it is dropped and opens the next
    // attribute.
    if (c == ';' && !braced) {
      attributes.emplace_back();
      continue;
    }
    attributes.back() += c;
    // Trace "PWD={a;}}b};X=1": the "{" opens braces, the ";" stays, "}}" is copied whole and stays
    // braced, and the lone "}" closes. That gives "PWD={a;}}b}" and "X=1". A "{" already inside
    // braces is ordinary text.
    if (c == '{' && !braced) {
      braced = true;
    } else if (c == '}' && braced) {
      if (i + 1 < connection.size() && connection[i + 1] == '}') {
        attributes.back() += connection[++i];
      } else {
        braced = false;
      }
    }
  }
  std::string kept;
  bool removed = false;
  for (const std::string& attribute : attributes) {
    // The key is the text before "=", or the whole attribute when there is none, lowercased and
    // trimmed of spaces. An all-space key becomes empty, and npos + 1 wraps to 0, so the second
    // erase is harmless.
    std::string key = Lower(attribute.substr(0, attribute.find('=')));
    key.erase(0, key.find_first_not_of(' '));
    key.erase(key.find_last_not_of(' ') + 1);
    if (key == "pwd" || key == "password") {
      removed = true;
      continue;
    }
    // Kept attributes are rejoined with single ";" separators.
    if (!kept.empty()) kept += ';';
    kept += attribute;
  }
  // Without a password the caller's string comes back unchanged, so its exact form, empty segments
  // included, survives.
  return removed ? kept : connection;
}

// The connection string names the database; its password stays out of what the link reports (a
// controller stores it with every hit).
std::string ConnectionStringOf(const TADOQuery* query) {
  // A link with no query reports an empty name.
  if (query == nullptr) return "";
  // The connection's string takes precedence; the query's own is used only when it has no
  // connection.
  return WithoutPassword(query->Connection() != nullptr ? query->Connection()->ConnectionString()
                                                        : query->ConnectionString());
}

// Case-sensitive substring test; callers pass the lowercased connection, so the needles are
// written in lowercase.
bool Contains(const std::string& connection, const char* what) {
  return connection.find(what) != std::string::npos;
}

// The type names of a build's words table for one kind of database; an empty value removes the
// parameter, so that the link's default applies.
struct TDialect {
  const char* provider;
  const char* var_char;
  const char* blob;
  const char* null_text;
  bool upper_case;
};

// Tried in this order and the first provider found wins. For example, a connection containing
// "sqloledb" gets Blob IMAGE and Null NULL, and loses its VarChar parameter.
constexpr TDialect kDialects[] = {
    {"jet", "TEXT", "LONGBINARY", "", false},
    {"sqloledb", "", "IMAGE", "NULL", false},
    {"msdaora", "VARCHAR2", "LONG RAW", "NULL", true},
};

}  // namespace

TlxCustomWordsADOLink::TlxCustomWordsADOLink(TComponent* owner) : TlxWordsSQLLink(owner) {
  // Assigns, not adds, so the words link starts with transactions only; the make link adds blob
  // and char on top.
  capabilities_ = TCapabilities{TCapability::cpTrans};
}

std::string TlxCustomWordsADOLink::GetDataSetInfo(std::int32_t code) {
  // Only diDatabaseName is overridden; every other code goes to the SQL link.
  return code == diDatabaseName ? ConnectionStringOf(ADOQuery()) : TlxWordsSQLLink::GetDataSetInfo(code);
}

void TlxCustomWordsADOLink::AutoConfigMake(const std::string& connection) {
  for (const TDialect& dialect : kDialects) {
    if (!Contains(connection, dialect.provider)) continue;
    Params().SetValues("VarChar", dialect.var_char);
    Params().SetValues("Blob", dialect.blob);
    Params().SetValues("Null", dialect.null_text);
    // All three dialects quote with "'"; only the type names and letter case differ.
    SetQuoteChar('\'');
    SetUpperCase(dialect.upper_case);
    return;
  }
}

void TlxCustomWordsADOLink::AutoConfigRead(const std::string& connection) {
  // Reading matches other substrings ("mssql", "oracle") than a build ("sqloledb", "msdaora"), so
  // one connection can be adapted in one state and not the other.
  if (Contains(connection, "jet") || Contains(connection, "mssql")) {
    SetQuoteChar('\'');
    SetUpperCase(false);
  } else if (Contains(connection, "oracle")) {
    SetQuoteChar('\'');
    SetUpperCase(true);
  }
}

void TlxCustomWordsADOLink::BeforeState(TlxEngine& engine, TEngineState state) {
  // AutoConfig counts as on when the parameter is absent. Without a dataset the adaptation is
  // skipped, but the inherited work still runs.
  if (DataSet() != nullptr && BooleanParam("AutoConfig", true)) {
    // Lowercased so the lowercase substrings match whatever case the connection string uses.
    const std::string connection = Lower(GetDataSetInfo(diDatabaseName));
    // Only make, update and search are adapted; any other state passes straight to the inherited
    // call.
    if (state == TEngineState::esMake) AutoConfigMake(connection);
    if (state == TEngineState::esUpdate || state == TEngineState::esSearch) AutoConfigRead(connection);
  }
  TlxWordsSQLLink::BeforeState(engine, state);
}

TlxMakeWordsADOLink::TlxMakeWordsADOLink(TComponent* owner) : TlxCustomWordsADOLink(owner) {
  make_link_ = true;
  capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpChar};
}

std::string TlxCustomTextADOLink::GetDataSetInfo(std::int32_t code) {
  return code == diDatabaseName ? ConnectionStringOf(ADOQuery()) : TlxTextSQLLink::GetDataSetInfo(code);
}

void TlxCustomTextADOLink::GetFieldNames(TStrings& list) {
  list.Clear();
  TADOQuery* query = ADOQuery();
  if (query == nullptr) return;
  // The list is already cleared, so a query without a connection raises with the list left empty;
  // no query at all just leaves it empty.
  TCustomConnection* connection = query->QueryConnection();
  if (connection == nullptr) RaiseLexhoundError(kErrInvalidTextDataSet);
  connection->GetFieldNames(TableName(), list);
}

void TlxCustomTextADOLink::GetIndexNames(TStrings& list, bool /*all*/) { list.Clear(); }

}  // namespace lexhound

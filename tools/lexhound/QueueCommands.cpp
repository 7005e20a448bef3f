// lexhound serve and lexhound client-edit: the client/server updaters over a queue table of the
// database, so that many programs can edit the indexed table while one keeps its index current.
//
// Both switch the database file to write-ahead logging: the clients append to the queue while the
// server reads it and writes the words table, and none of them waits for the others' reads.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "Index.h"
#include "data/DBError.h"
#include "engine/lxConst.h"
#include "engine/lxNetUpd.h"
#include "platform/Cleanup.h"
#include "platform/Timer.h"

namespace lexhound::cli {

const TCommandSyntax& ServeSyntax() {
  static const TCommandSyntax syntax{
      "serve",
      "",
      "Keep an index current from a queue of requests.\n\n"
      "Applies the requests that client-edit (or any client updater) appends to the queue table, in\n"
      "the order they came, and looks for new ones every interval. Creates the queue when it does not\n"
      "exist; empties it on start when every request in it was applied and no client has it open.\n"
      "Prints a line per batch applied. Ctrl-C stops it once the applied changes are written.",
      {
          {"table", "T", "the indexed table"},
          {"words", "TABLE", "words table (default T_words)"},
          {"queue", "NAME", "queue table"},
          {"interval", "MS", "milliseconds between looks for new requests (default 1000)"},
      },
      0,
      0};
  static const TCommandSyntax with_database =
      WithDatabaseOptions(syntax, "of the table, its index and the queue");
  return with_database;
}

const TCommandSyntax& ClientEditSyntax() {
  static const TCommandSyntax syntax{
      "client-edit",
      "",
      "Edit, insert or delete a record and queue the changes of its index.\n\n"
      "Changes one record of the table and appends a request per word that the record gained or lost\n"
      "to the queue of a running lexhound serve, in one transaction: the record and its requests are\n"
      "stored together or not at all.",
      {
          {"table", "T", "the indexed table"},
          {"words", "TABLE", "words table (default T_words)"},
          {"queue", "NAME", "queue table (created by lexhound serve)"},
          {"key", "K", "key of the record"},
          {"set", "FIELD=TEXT", "value of a field (repeatable)", true},
          {"insert", "", "insert a new record with key K"},
          {"delete", "", "delete the record"},
          {"user", "N", "client number stored with each request, 0..32767 (default 0)"},
      },
      0,
      0};
  static const TCommandSyntax with_database =
      WithDatabaseOptions(syntax, "of the table, its index and the queue");
  return with_database;
}

namespace {

// A queue's name as given: a plain identifier, neither the text table nor its index, and, when the
// table exists, a queue and nothing else (the server re-creates a table without the queue's
// fields, which would drop it).
void CheckQueue(TIndexDatabase& database, const std::string& queue, const std::string& table,
                const std::string& words) {
  if (queue.empty()) throw TCliError("missing option --queue");
  if (!IsPlainIdentifier(queue) || queue.size() > 64)
    throw TCliError("queue name '" + queue + "' is not a plain name (letters, digits and _, at most 64)");
  if (SameName(queue, table) || SameName(queue, words) ||
      SameName(queue.substr(0, std::strlen(database.SystemPrefix())), database.SystemPrefix()) ||
      SameName(queue.substr(0, 9), "lexhound_"))
    throw TCliError("queue name '" + queue + "' is taken by another table");
  if (!database.TableExists(queue)) return;
  int found = 0;
  for (const TColumn& column : database.Columns(queue))
    for (const char* name : {"lxWord", "lxLocation", "lxUserID", "lxStatus"})
      found += SameName(column.name, name);
  if (found != 4) throw TCliError("table '" + queue + "' is not a Lexhound queue");
}

// The database, the indexed table, its index and the queue, wired for an updater of either side.
class TQueueSession {
 public:
  TQueueSession(const TArgs& args, TlxBaseUpdate& update)
      : database_(OpenDatabase(args)),
        table_(args.Required("table")),
        words_(args.Get("words", DefaultWordsTable(table_))),
        queue_name_(args.Required("queue")) {
    database_->RequireTable(table_);
    database_->RequireIndex(words_, table_);
    CheckQueue(*database_, queue_name_, table_, words_);
    database_->PrepareForSharing();
    text_link_ = database_->NewTextLink(owner_, table_, false);
    // A link that reads a whole table edits through it; one that runs statements needs a table.
    text_table_ = FindDriver(*text_link_->DataSet()) != nullptr ? text_link_->DataSet()
                                                                : database_->NewTable(owner_, table_);
    queue_ = database_->NewTable(owner_, queue_name_);
    update.SetTextLink(text_link_);
    update.SetWordsLink(database_->NewWordsLink(owner_, words_, false));
  }

  TIndexDatabase& Database() { return *database_; }
  // Where client-edit changes the records that the text link reads.
  TDataSet& TextTable() { return *text_table_; }
  TDataSet& Queue() { return *queue_; }
  TlxTextDataSetLink& TextLink() { return *text_link_; }
  const std::string& TableName() const { return table_; }
  const std::string& QueueName() const { return queue_name_; }

 private:
  std::unique_ptr<TIndexDatabase> database_;
  std::string table_, words_, queue_name_;
  TComponent owner_;
  TDataSet* queue_ = nullptr;
  TDataSet* text_table_ = nullptr;
  TlxTextDataSetLink* text_link_ = nullptr;
};

// Sets a field from its text on the command line: text is stored as given (UTF-8).
void SetField(TField& field, const std::string& text) {
  if (IsTextType(field.DataType())) {
    field.SetAsBytes(text);
  } else {
    field.SetAsString(text);
  }
}

}  // namespace

int RunServe(const std::vector<std::string>& words) {
  const TArgs args = ParseArgs(ServeSyntax(), words);
  if (args.Help()) {
    std::cout << HelpText(ServeSyntax());
    return kExitOk;
  }
  const auto interval = args.Integer("interval", 1000, 1, 3600000);
  // The server's timer runs on this loop, driven below.
  auto loop = std::make_shared<TSimpleEventLoop>();
  SetCurrentEventLoop(loop);
  TFinally restore([] { SetCurrentEventLoop(nullptr); });
  TComponent owner;
  auto* server = MakeOwned<TlxServerUpdate>(owner);
  TQueueSession session(args, *server);
  server->SetCache(MakeOwned<TlxCache>(owner));
  server->SetNetDataSet(&session.Queue());
  server->SetInterval(static_cast<std::uint32_t>(interval));

  std::int64_t applied = 0, failed = 0, total = 0;
  TDataSet& queue = session.Queue();
  TInterruptGuard interrupt(*server);
  server->OnProcess = [&](TObject*) {
    // Called before each row: a pending one is about to be applied.
    if (!queue.Eof() && queue.Fields(net_queue::kStatus)->AsInteger() == 0) ++applied;
    server->Busy();
  };
  server->OnError = [&](TObject*, const std::exception& e) {
    ++failed;
    std::cerr << "lexhound: request " << queue.Fields(net_queue::kWord)->AsBytes() << " "
              << queue.Fields(net_queue::kLocation)->AsInteger() << " not applied: " << e.what() << std::endl;
  };
  auto report = [&] {
    if (applied == 0) return;
    total += applied;
    std::printf("applied %lld requests%s, %lld in all\n", static_cast<long long>(applied),
                failed > 0 ? (" (" + std::to_string(failed) + " failed)").c_str() : "",
                static_cast<long long>(total));
    std::fflush(stdout);
    applied = failed = 0;
  };
  try {
    server->Execute();
  } catch (const ELexhound& e) {
    if (e.ErrorCode() == kErrPropertiesNotFound || e.ErrorCode() == kErrInvalidWordsDataSet)
      throw TCliError("table '" + args.Get("words", DefaultWordsTable(session.TableName())) +
                      "' is not a usable index (" + e.Message() + "); run lexhound make again");
    throw;
  }
  std::printf("serving %s of %s, queue %s, every %lld ms\n", session.TableName().c_str(),
              session.Database().Name().c_str(), session.QueueName().c_str(),
              static_cast<long long>(interval));
  report();
  while (!server->Aborted() && !TInterruptGuard::Interrupted()) {
    loop->RunFor(20);
    report();
  }
  // Each pass wrote the cache when it ended, an interrupted one included.
  server->Abort();
  report();
  std::printf("stopped; %lld requests applied\n", static_cast<long long>(total));
  return kExitOk;
}

int RunClientEdit(const std::vector<std::string>& words) {
  const TArgs args = ParseArgs(ClientEditSyntax(), words);
  if (args.Help()) {
    std::cout << HelpText(ClientEditSyntax());
    return kExitOk;
  }
  if (args.Has("insert") && args.Has("delete")) throw TCliError("give --insert or --delete, not both");
  if (args.Has("delete") && args.Has("set")) throw TCliError("--delete takes no --set");
  if (!args.Has("delete") && !args.Has("set"))
    throw TCliError("nothing to change: give --set FIELD=TEXT, or --delete");
  const auto key = args.Integer("key", 0, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max());
  if (!args.Has("key")) throw TCliError("missing option --key");
  // A request carries its direction in the sign of the key.
  if (key == 0 || key == std::numeric_limits<std::int32_t>::min())
    throw TCliError("key " + std::to_string(key) + " cannot be sent through a queue");
  const auto user = args.Integer("user", 0, 0, 32767);

  TComponent owner;
  auto* client = MakeOwned<TlxClientUpdate>(owner);
  TQueueSession session(args, *client);
  if (!session.Database().TableExists(session.QueueName()))
    throw TCliError("queue '" + session.QueueName() + "' not found (lexhound serve creates it)");
  client->SetNetDataSet(&session.Queue());
  client->SetUserID(static_cast<std::int16_t>(user));

  TDataSet& table = session.TextTable();
  std::vector<std::pair<TField*, std::string>> values;
  int requests = 0;
  session.Queue().AfterPost = [&requests](TDataSet&) { ++requests; };
  session.Database().WriteTransaction([&] {
    // A try that met a busy database left its change half made.
    if (table.Active() && table.State() != TDataSetState::dsBrowse) table.Cancel();
    requests = 0;
    client->Initialize();
    const std::string key_field = session.TextLink().IndexFieldName();
    // Before anything of the record is read: two clients changing it at once take turns.
    session.Database().LockRecord(session.TableName(), key_field, key);
    table.Open();
    values.clear();
    for (const std::string& assignment : args.All("set")) {
      const auto eq = assignment.find('=');
      if (eq == std::string::npos || eq == 0)
        throw TCliError("--set needs FIELD=TEXT, not '" + assignment + "'");
      TField* field = table.FindField(assignment.substr(0, eq));
      if (field == nullptr)
        throw TCliError("field '" + assignment.substr(0, eq) + "' not found in " + session.TableName());
      if (SameName(field->FieldName(), key_field)) throw TCliError("the key is given by --key, not --set");
      values.emplace_back(field, assignment.substr(eq + 1));
    }
    const bool found = table.Locate(key_field, {TValue(static_cast<std::int64_t>(key))});
    // The updater reads the record's words through the text link; a link that does not read
    // through the table being changed is moved onto the record, before the change and after it.
    auto show_record = [&] {
      if (&table != session.TextLink().DataSet())
        session.TextLink().GotoLocation(static_cast<std::int32_t>(key));
    };
    show_record();
    if (args.Has("insert")) {
      if (found) throw TCliError("record " + std::to_string(key) + " already exists");
      client->BeforeInsert();
      table.Append();
      table.FieldByName(key_field)->SetAsLargeInt(key);
    } else {
      if (!found) throw TCliError("record " + std::to_string(key) + " not found in " + session.TableName());
      if (args.Has("delete")) {
        client->BeforeDelete();
        table.Delete();
        client->AfterDelete();
        return;
      }
      client->BeforeEdit();
      table.Edit();
    }
    for (const auto& [field, text] : values) SetField(*field, text);
    table.Post();
    show_record();
    client->AfterPost();
  });
  std::printf("%s record %lld of %s: %d requests queued in %s\n",
              args.Has("insert")   ? "inserted"
              : args.Has("delete") ? "deleted"
                                   : "edited",
              static_cast<long long>(key), session.TableName().c_str(), requests,
              session.QueueName().c_str());
  return kExitOk;
}

}  // namespace lexhound::cli

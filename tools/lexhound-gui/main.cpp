// lexhound-gui: a search window over the index of a table of an SQLite database.

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <cstdio>
#include <exception>

#include "SearchWindow.h"
#include "visual/lxPump.h"

// The organisation and application names are set before the window exists, because its `QSettings`
// objects are keyed by them.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Lexhound");
  QApplication::setApplicationName("lexhound-gui");
  QApplication::setApplicationVersion("2.2");

  QCommandLineParser parser;
  parser.setApplicationDescription("Search the index of a table of an SQLite database.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption db({"d", "db"}, "The SQLite database file.", "FILE");
  const QCommandLineOption table({"t", "table"}, "The indexed table.", "T");
  const QCommandLineOption words("words", "The words table (default T_words).", "TABLE");
  const QCommandLineOption title("title", "The field listed beside each hit (default: title).", "FIELD");
  const QCommandLineOption key("key", "The key field, to build an index the table does not have yet.", "FIELD");
  const QCommandLineOption fields("fields", "The fields to index (comma-separated), with --key.", "F1,F2");
  parser.addOptions({db, table, words, title, key, fields});
  parser.process(app);
  // `--db` and `--table` are required; without them the program exits with 2 before installing the
  // message pump or creating a window.
  if (!parser.isSet(db) || !parser.isSet(table)) {
    std::fprintf(stderr, "lexhound-gui: --db and --table are required (see --help)\n");
    return 2;
  }

  lexhound::InstallQtMessagePump();
  try {
    lexhound::gui::TSearchWindowOptions options;
    options.database = parser.value(db).toStdString();
    options.table = parser.value(table).toStdString();
    options.words = parser.value(words).toStdString();
    options.title = parser.value(title).toStdString();
    options.key = parser.value(key).toStdString();
    options.fields = parser.value(fields).toStdString();
    // The constructor raises when the database file is missing, and that error is reported here
    // with exit code 2.
    lexhound::gui::TSearchWindow window(options);
    window.show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lexhound-gui: %s\n", e.what());
    return 2;
  }
}

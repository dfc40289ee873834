/*
 * Keeps text records in one table of an SQLite file through Qt's SQL classes. Open registers a
 * named connection, then checks the table or creates it with triggers that number the places; the
 * other methods find the connection again by its name through Database. Direct calls run one
 * statement at a time, while a table model gathers edits that ApplyModelUpdates writes in a single
 * transaction. Two free functions at the end turn a context table into storable text and back
 * without touching the database.
 */
#include "pageblock/QueryStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <set>

#include "foundation/FileDoorLibraries.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

// Qt keeps connections by name for the whole process, and adding one under a name in use replaces
// the old one. Counting up gives each Open a name of its own, so several stores can be open
// together.
std::atomic<int> g_connections{0};

// Takes its bytes as UTF-8, so it serves SQL and names; record texts go through ToQt instead.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The records' table is named after the file: "KorvixC.db" holds "KorvixC".
std::string TableNameOf(const std::string& path) {
  // The result goes between double quotes in SQL, so just ASCII letters, digits and underscores
  // are kept: "/d/my-file.v2.db" gives "my-file.v2", then "myfilev2". A name with none of these
  // becomes "KorvixData".
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  std::string table;
  for (char c : name)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') table += c;
  return table.empty() ? std::string("KorvixData") : table;
}

// With SQLite the model loads its rows in portions, and rowCount counts the loaded ones alone. The
// places in TRecordsModel are right only when all rows are in.
void FetchAll(QSqlTableModel& model) {
  while (model.canFetchMore()) model.fetchMore();
}

// Length of the longest run of blanks in text.
size_t LongestBlankRun(std::string_view text) {
  size_t best = 0, run = 0;
  for (char c : text) {
    run = c == ' ' ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

}  // namespace

TQueryStore::TQueryStore() = default;

TQueryStore::~TQueryStore() { Close(); }

// Returns false so that callers can return it directly. The message stays until the next failure
// or Open, as a later success does not clear it; a non-empty Error() alone does not mean the last
// call failed.
bool TQueryStore::Fail(const std::string& reason, const std::string& detail) {
  error_ = TranslateStr(reason);
  if (!fileName_.empty()) error_ += "\r\n" + fileName_;
  if (!detail.empty()) error_ += "\r\n" + detail;
  return false;
}

bool TQueryStore::Exec(const std::string& sql) {
  QSqlQuery q(Database());
  if (q.exec(Q(sql))) return true;
  return Fail("Ошибка записи в базу данных", FromQt(q.lastError().text()));
}

// The false argument keeps Qt from opening a closed connection on lookup. With no connection the
// result is an invalid database, not Qt's default one.
QSqlDatabase TQueryStore::Database() const {
  return connection_.empty() ? QSqlDatabase() : QSqlDatabase::database(Q(connection_), false);
}

bool TQueryStore::IsOpen() const { return !connection_.empty() && Database().isOpen(); }

bool TQueryStore::Open(const std::string& fileName) {
  Close();
  error_.clear();
  fileName_ = fileName.find('/') == std::string::npos ? ProgramFile(fileName) : fileName;
  tableName_ = TableNameOf(fileName_);
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
    return Fail("Нет драйвера базы данных SQLite (пакет libqt6sql6-sqlite)");
  // Set before the connection is added, because Database and Close both look it up by this name.
  connection_ = "korvix_store_" + std::to_string(++g_connections);
  // The store's file and its journal are made and removed through the door.
  DatabaseFilesThroughTheDoor();
  // The error text is carried out of the block so that the database handle is gone before Close
  // removes the connection; Qt requires that no handle or query still uses it. The query below is
  // scoped for the same reason.
  std::string unopened;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Q(connection_));
    db.setDatabaseName(QString::fromUtf8(ToFsPath(fileName_).string().c_str()));
    if (!db.open()) unopened = FromQt(db.lastError().text());
  }
  if (!unopened.empty()) {
    Close();
    return Fail("Ошибка открытия базы данных", unopened);
  }
  // The first statement reads: a file that is not a database of this kind fails here, untouched.
  std::set<std::string> columns;
  std::string unreadable;
  {
    QSqlQuery q(Database());
    if (q.exec(Q("PRAGMA table_info(\"" + tableName_ + "\")")))
      while (q.next()) columns.insert(FromQt(q.value(1).toString()));
    else
      unreadable = FromQt(q.lastError().text());
  }
  if (!unreadable.empty()) {
    Close();
    return Fail("Файл не является базой данных Korvix (SQLite)", unreadable);
  }
  if (columns.empty()) {
    const std::string t = "\"" + tableName_ + "\"";
    // The triggers recount only the rows whose place can move. With Num 1, 2, 4 at places 1, 2, 3,
    // deleting 2 updates the row numbered 4: two numbers are now <= 4, so its Ord becomes 2.
    const bool made =
        Exec("CREATE TABLE " + t +
             " (Num INTEGER PRIMARY KEY AUTOINCREMENT, Discr TEXT NOT NULL DEFAULT '',"
             " DataEdit TEXT NOT NULL DEFAULT '', Ord INTEGER NOT NULL DEFAULT 0)") &&
        // Ord is the record's place by Num: renumbered whenever a record comes or goes.
        Exec("CREATE TRIGGER \"" + tableName_ + "_OrdIns\" AFTER INSERT ON " + t + " BEGIN UPDATE " + t +
             " SET Ord = (SELECT COUNT(*) FROM " + t + " AS u WHERE u.Num <= " + t + ".Num) WHERE Num >= NEW.Num; END") &&
        Exec("CREATE TRIGGER \"" + tableName_ + "_OrdDel\" AFTER DELETE ON " + t + " BEGIN UPDATE " + t +
             " SET Ord = (SELECT COUNT(*) FROM " + t + " AS u WHERE u.Num <= " + t + ".Num) WHERE Num > OLD.Num; END");
    if (!made) {
      const std::string keep = error_;
      Close();
      error_ = keep;
      return false;
    }
  } else if (!columns.count("Num") || !columns.count("Discr") || !columns.count("DataEdit") || !columns.count("Ord")) {
    Close();
    return Fail("Файл не является базой данных Korvix (SQLite)", tableName_);
  }
  return true;
}

// Does nothing without a connection, so it may be called repeatedly. The file and table names stay
// set, which lets a Fail after it still name the file.
void TQueryStore::Close() {
  if (connection_.empty()) return;
  {
    QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(Q(connection_));
  connection_.clear();
}

// An empty result means an empty table, a closed store or a failed read.
std::vector<TStoredRecord> TQueryStore::List() {
  std::vector<TStoredRecord> out;
  if (!IsOpen()) return out;
  QSqlQuery q(Database());
  if (!q.exec(Q("SELECT Num, Discr, DataEdit, Ord FROM \"" + tableName_ + "\" ORDER BY Num"))) {
    Fail("Ошибка чтения базы данных", FromQt(q.lastError().text()));
    return out;
  }
  while (q.next())
    out.push_back({q.value(0).toInt(), q.value(3).toInt(), FromQt(q.value(1).toString()), FromQt(q.value(2).toString())});
  return out;
}

// A missing record or a closed store gives false without setting an error; record is changed only
// on success.
bool TQueryStore::Read(int num, TStoredRecord& record) {
  if (!IsOpen()) return false;
  QSqlQuery q(Database());
  q.prepare(Q("SELECT Num, Discr, DataEdit, Ord FROM \"" + tableName_ + "\" WHERE Num = ?"));
  q.addBindValue(num);
  if (!q.exec()) return Fail("Ошибка чтения базы данных", FromQt(q.lastError().text()));
  if (!q.next()) return false;
  // The select order differs from the struct's: Ord is column 3 but the second field.
  record = {q.value(0).toInt(), q.value(3).toInt(), FromQt(q.value(1).toString()), FromQt(q.value(2).toString())};
  return true;
}

int TQueryStore::Add(const std::string& discr, const std::string& dataEdit) {
  if (!IsOpen()) return 0;
  QSqlQuery q(Database());
  q.prepare(Q("INSERT INTO \"" + tableName_ + "\" (Discr, DataEdit) VALUES (?, ?)"));
  q.addBindValue(ToQt(discr));
  q.addBindValue(ToQt(dataEdit));
  if (!q.exec()) {
    Fail("Ошибка записи в базу данных", FromQt(q.lastError().text()));
    return 0;
  }
  // The insert trigger only updates rows, so the last inserted id is still the new record's Num.
  return q.lastInsertId().toInt();
}

bool TQueryStore::Write(int num, const std::string& discr, const std::string& dataEdit) {
  if (!IsOpen()) return false;
  QSqlQuery q(Database());
  q.prepare(Q("UPDATE \"" + tableName_ + "\" SET Discr = ?, DataEdit = ? WHERE Num = ?"));
  q.addBindValue(ToQt(discr));
  q.addBindValue(ToQt(dataEdit));
  q.addBindValue(num);
  if (!q.exec()) return Fail("Ошибка записи в базу данных", FromQt(q.lastError().text()));
  // SQLite counts a matched row even when its texts stay the same, so 0 means there is no such
  // record.
  return q.numRowsAffected() == 1;
}

bool TQueryStore::Remove(int num) {
  if (!IsOpen()) return false;
  QSqlQuery q(Database());
  q.prepare(Q("DELETE FROM \"" + tableName_ + "\" WHERE Num = ?"));
  q.addBindValue(num);
  if (!q.exec()) return Fail("Ошибка записи в базу данных", FromQt(q.lastError().text()));
  // Rows renumbered by the delete trigger are not in this count, so 1 means the record itself
  // went.
  return q.numRowsAffected() == 1;
}

namespace {

// The records with their changes cached: Ord shows each record's place as it will be once the
// changes are written, at once: a record marked for deletion counts no more (and shows none),
// records inserted come after the stored ones in their order, as the store numbers them.
class TRecordsModel : public QSqlTableModel {
 public:
  using QSqlTableModel::QSqlTableModel;

  // Only the displayed Ord is computed; other roles still give the base model's value.
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.isValid() && index.column() == StoreOrd && role == Qt::DisplayRole) return Place(index.row());
    return QSqlTableModel::data(index, role);
  }
  bool insertRows(int row, int count, const QModelIndex& parent) override {
    const bool done = QSqlTableModel::insertRows(row, count, parent);
    if (done) PlacesChanged();
    return done;
  }
  bool removeRows(int row, int count, const QModelIndex& parent) override {
    const bool done = QSqlTableModel::removeRows(row, count, parent);
    if (done) PlacesChanged();
    return done;
  }

 private:
  // A changed Num cell is a row inserted (no number yet) or marked for deletion.
  bool Inserted(int row) const {
    // Editing a text cell does not make Num dirty, so an edited row still counts as stored.
    return isDirty(index(row, StoreNum)) && QSqlTableModel::data(index(row, StoreNum)).isNull();
  }
  bool Deleted(int row) const {
    return isDirty(index(row, StoreNum)) && !QSqlTableModel::data(index(row, StoreNum)).isNull();
  }
  QVariant Place(int row) const {
    if (Deleted(row)) return {};
    // Stored rows 1, 2, 3 with the second marked for deletion and one inserted row give places 1,
    // none, 2 and 3. An inserted row's place starts from the count of all stored rows, even those
    // shown below it, so the loop runs over the whole model.
    int stored = 0, storedBefore = 0, insertedBefore = 0;
    for (int r = 0; r < rowCount(); ++r) {
      if (Deleted(r)) continue;
      const bool inserted = Inserted(r);
      if (!inserted) ++stored;
      if (r <= row) ++(inserted ? insertedBefore : storedBefore);
    }
    return Inserted(row) ? stored + insertedBefore : storedBefore;
  }
  // One insertion or deletion can move the place of many rows, so the whole column is announced.
  // An empty model has no valid index to announce.
  void PlacesChanged() {
    if (rowCount() > 0) emit dataChanged(index(0, StoreOrd), index(rowCount() - 1, StoreOrd), {Qt::DisplayRole});
  }
};

}  // namespace

// A parent given here also deletes the model when it is destroyed, so the returned pointer must be
// released or reset before that.
std::unique_ptr<QSqlTableModel> TQueryStore::CreateTableModel(QObject* parent) {
  std::unique_ptr<QSqlTableModel> model = std::make_unique<TRecordsModel>(parent, Database());
  model->setTable(Q(tableName_));
  model->setEditStrategy(QSqlTableModel::OnManualSubmit);
  model->setSort(StoreNum, Qt::AscendingOrder);
  model->select();
  FetchAll(*model);
  return model;
}

// The model must work on this store's connection, as the transaction covers no other.
bool TQueryStore::ApplyModelUpdates(QSqlTableModel& model) {
  QSqlDatabase db = Database();
  if (!db.transaction()) return Fail("Ошибка записи в базу данных", FromQt(db.lastError().text()));
  if (!model.submitAll()) {
    const std::string why = FromQt(model.lastError().text());
    db.rollback();
    return Fail("Ошибка записи в базу данных", why);
  }
  if (!db.commit()) {
    // Read before the rollback, which could put an error of its own in its place.
    const std::string why = FromQt(db.lastError().text());
    db.rollback();
    return Fail("Ошибка записи в базу данных", why);
  }
  model.select();
  FetchAll(model);
  return true;
}

// ---- The stored text of a query ----

std::string QueryTextOfTable(const ContextTable& table) {
  // Declared outside the loop so that its growth carries over to later rows.
  std::string separator(25, ' ');
  std::string text;
  for (const ContextRow& row : table.Rows) {
    const std::string search = Trim(row.Search);
    const std::string replace = Trim(row.Replace);
    if (search.empty() && replace.empty()) continue;
    // A run of 30 blanks in the search text needs a separator of 31, since the reader takes the
    // first longest run; the same run in the replacement needs just 30, as the separator comes
    // before it.
    while (search.find(separator) != std::string::npos || LongestBlankRun(replace) > separator.size())
      separator += ' ';
    text += search + separator + replace + "\r\n";
  }
  return text;
}

ContextTable TableOfQueryText(const std::string& text) {
  ContextTable table;
  int n = 0;
  for (const std::string& raw : SplitLines(text)) {
    // Only the end is trimmed first: a row whose search cell was empty begins with the
    // separator, and its replacement must not move into the search cell.
    const std::string line = TrimRight(raw);
    ContextRow row;
    // For "abc", 25 blanks and "x  y" the longest run is 25 and starts at 3, giving "abc" and "x
    // y". With fewer than 25 blanks the run belongs to the search text.
    const size_t run = LongestBlankRun(line);
    size_t at = std::string::npos;
    if (run >= 25) at = line.find(std::string(run, ' '));
    if (at == std::string::npos) {
      row.Search = Trim(line);
    } else {
      row.Search = Trim(line.substr(0, at));
      row.Replace = Trim(line.substr(at + run));
    }
    // The stored text holds no comments: the comment column stays empty for the user's own.
    row.Number = std::to_string(++n);
    table.Rows.push_back(std::move(row));
  }
  table.Rows.push_back({});
  return table;
}

#pragma once
// The store of saved context queries and scripts: two database files of the program folder,
// "KorvixC.db" (queries) and "KorvixS.db" (scripts), each holding one table of records
//   Num       the record's number, given by the store (grows, never reused)
//   Discr     the record's description
//   DataEdit  the content: a query's stored text (below) or a script's text
//   Ord       the 1-based place of the record's Num among all numbers of the table
// The files are SQLite databases; a file that is missing is created with its table, a file that
// is not such a database (an old table of another kind with the same name) is refused and left
// alone. Texts are Windows-1251 here and UTF-8 in the file.
//
// The database window shows a table through a model with cached updates (CreateTableModel);
// the page block and the script editor reach the store through that window, and other callers
// may read and write records directly (List, Read, Add, Write, Remove).
#include <QSqlDatabase>
#include <memory>
#include <string>
#include <vector>

#include "context/ContextTable.h"

class QObject;
class QSqlTableModel;

// The two files.
inline constexpr const char* QueryDataBaseName = "KorvixC.db";
inline constexpr const char* ScriptDataBaseName = "KorvixS.db";

// Columns of a record, as the table and its model hold them.
enum StoreColumn : int { StoreNum = 0, StoreDiscr = 1, StoreDataEdit = 2, StoreOrd = 3 };

struct TStoredRecord {
  int Num = 0;
  int Ord = 0;
  std::string Discr;
  std::string DataEdit;
};

class TQueryStore {
 public:
  TQueryStore();
  ~TQueryStore();
  TQueryStore(const TQueryStore&) = delete;
  TQueryStore& operator=(const TQueryStore&) = delete;

  // Opens the file (a bare name is taken from the program folder), creating it and its table
  // when missing. False with Error() set: no database driver, a file that cannot be created or
  // that is not a database of this kind (the file is then not touched).
  [[nodiscard]] bool Open(const std::string& fileName);
  // Closes the file; a model made by CreateTableModel must be gone by then.
  void Close();
  bool IsOpen() const;
  // Full path of the open file.
  const std::string& FileName() const { return fileName_; }
  // Name of the records' table inside the file ("KorvixC" for "KorvixC.db").
  const std::string& TableName() const { return tableName_; }
  // The last failure, translated, with the file name on its own line.
  const std::string& Error() const { return error_; }

  // Every record, in Num order.
  std::vector<TStoredRecord> List();
  // The record numbered num; false when there is none.
  bool Read(int num, TStoredRecord& record);
  // A new record; its number, or 0 on failure.
  int Add(const std::string& discr, const std::string& dataEdit);
  // Rewrites both texts of record num; false when it does not exist or the write failed.
  bool Write(int num, const std::string& discr, const std::string& dataEdit);
  bool Remove(int num);

  // A model over the records with cached updates (QSqlTableModel::OnManualSubmit), sorted by
  // Num and already filled. Changes stay in the model until ApplyModelUpdates writes them; its
  // Ord column shows at once the places the records will have then.
  std::unique_ptr<QSqlTableModel> CreateTableModel(QObject* parent = nullptr);
  // Writes the model's cached changes in one transaction and fills it again, so new records
  // get their Num and Ord. False with Error() set; the changes then stay cached.
  bool ApplyModelUpdates(QSqlTableModel& model);

  QSqlDatabase Database() const;

 private:
  bool Fail(const std::string& reason, const std::string& detail = {});
  bool Exec(const std::string& sql);
  std::string connection_;
  std::string fileName_;
  std::string tableName_;
  std::string error_;
};

// The stored text of a query: one line per row of the table whose search or replacement cell is
// not empty (names are not kept): the trimmed search context, a separator of blanks and the
// trimmed replacement context, each line ended by CR LF. The separator has 25 blanks and grows
// by one, for that row and all rows after it, while the row's search context holds it, or its
// replacement context a longer run of blanks, so the reader below always finds it.
std::string QueryTextOfTable(const ContextTable& table);
// The table of a stored text: per line, the search context is the trimmed text before the first
// of its longest runs of blanks, when that run has 25 blanks or more, and the replacement the
// trimmed rest; a line without such a run is all search context. Rows are numbered 1, 2, ... in
// their number cells, their name (comment) cells left empty; one empty row follows them. Titles
// are left empty.
ContextTable TableOfQueryText(const std::string& text);

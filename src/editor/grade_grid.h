#pragma once
// TGradeGrid: the editor's grade table. One row per student, one column per grade, every inner
// cell the student's entry for that grade. The table owns the gradebook being edited, draws
// every cell from it on each paint (it keeps no cell texts), commits every keystroke into it and
// recomputes the affected averages at once.
//
// Layout. A is 1 while averages are shown, E is 1 in Enter Names mode:
//   columns A + E + grades + 1, rows A + E + students + 1, fixed rows = fixed columns = A + 1 - E;
//   names column = grade-name row = A; student of row r = r - 1 - A, grade of column c = c - 1 - A.
// In Enter Names mode the last row and column are blank, for typing a new student or grade.
//
// Locating a cell: SetCurrentCell (from TDrawGrid) ignores cells outside the table, fixed cells
// and cells the selection rule refuses; RowOfStudent and ColumnOfGrade give -1 for an index
// without a student or grade, so SetCurrentCell(ColumnOfGrade(i), RowOfStudent(j)) is safe for
// any indices.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "draw_grid.h"

namespace tq {

class TGradebookData;
class TGrade;
class TStudent;
class TSettingsStore;
class TTextWidths;
struct TImportProblem;

// A typed change of the gradebook: an entry, a student's name or a grade's name, with the text
// before and after. Typing into the blank row or column adds the student or grade (`Added`).
struct TCellEdit {
    enum TKind { ckEntry, ckStudentName, ckGradeName };
    TKind Kind = ckEntry;
    int Student = -1;  // -1 for a grade's name
    int Grade = -1;    // -1 for a student's name
    std::string OldText;
    std::string NewText;
    bool Added = false;
    // Entries the student held before: typing an entry pads them up to the grade.
    int EntriesBefore = 0;
};

// How OpenFile ended.
enum class TOpenResult {
    orOpened,           // the file is the current gradebook now
    orPasswordRefused,  // the password was not accepted; nothing changed
    orReadError,        // the file could not be read; the error box showed why; nothing changed
};

class TGradeGrid : public TDrawGrid {
    Q_OBJECT

  public:
    using TNotifyEvent = std::function<void(TGradeGrid&)>;
    // Asks for the password of a protected gradebook that is being opened; true when accepted.
    using TPasswordRequest = std::function<bool(const TGradebookData&)>;

    explicit TGradeGrid(QWidget* parent = nullptr);
    ~TGradeGrid() override;

    // ---- Notifications, fired after the change is complete.
    TNotifyEvent OnEnterNamesModeChanged;
    TNotifyEvent OnShowAveragesChanged;
    TNotifyEvent OnFileChanged;
    // Fired on every assignment of the modified flag, also when its value stays.
    TNotifyEvent OnDirtyChanged;
    // Supplied by the main window; without it a protected gradebook is never opened.
    TPasswordRequest OnAskPassword;
    // Fired after every typed change of the gradebook, before the modified flag is set.
    std::function<void(const TCellEdit&)> OnCellEdited;
    // Fired after OpenFile or NewGradebook put another gradebook in place.
    TNotifyEvent OnBookReplaced;
    // Runs a change the table makes by itself (a dragged row or column) so it can be undone;
    // without it the change just runs. `marksModified` tells whether it sets the modified flag.
    using TChangeRecorder =
        std::function<void(const QString& name, bool marksModified, const std::function<void()>&)>;
    TChangeRecorder OnRecordChange;

    // ---- The gradebook. Read it freely; change it only through the operations below, or, for
    // the few commands that edit it directly (the password), through the mutable accessor and
    // then SetModified / RecalcAndRefresh.
    const TGradebookData& Gradebook() const { return *book_; }
    TGradebookData& Gradebook() { return *book_; }
    // The gradebook's file name ("Untitled" for a new one).
    QString FileName() const;

    bool Modified() const { return modified_; }
    void SetModified(bool modified);

    // ---- Files.
    // Reads the file into a new gradebook; a read error is shown in the error box; a protected
    // gradebook is opened only when OnAskPassword accepts. Only an opened file changes anything.
    // Linked gradebooks that cannot be read are reported after the open; their grades keep
    // their stored entries.
    TOpenResult OpenFile(const QString& path);
    // Writes the gradebook to `path` atomically; when `backupPath` is not empty the previous
    // file becomes that file first. A failure throws TGradebookError and changes nothing (file,
    // modified flag, file name, default letter tables). On success the gradebook's letter tables
    // become the default ones, the modified flag is cleared, the file name becomes `path` and
    // OnFileChanged fires.
    void SaveFile(const QString& path, const QString& backupPath = {});
    // An empty "Untitled" gradebook in Enter Names mode.
    void NewGradebook();
    // Copies a prepared gradebook into the table; the caller sets the modified flag.
    void AssignGradebook(const TGradebookData& book);
    // Re-reads imported grades; true (and modified) when anything changed. A linked gradebook
    // that cannot be read is reported once (until its file changes); its grades stay as they
    // were.
    bool RefreshImports();
    // Puts `book` in place of the gradebook (keeping the file name), with the current cell and
    // scrolling kept where the table's new shape allows: undo and redo of whole-book changes.
    void ReplaceGradebook(std::unique_ptr<TGradebookData> book);

    // ---- Modes and display switches.
    bool EnterNamesMode() const { return enterNames_; }
    // Refused (nothing happens) when leaving Enter Names mode while CanMoveNames is false.
    void SetEnterNamesMode(bool on);
    // True when the gradebook has at least one student and one grade.
    bool CanMoveNames() const;
    bool ShowAverages() const { return showAverages_; }
    void SetShowAverages(bool on);
    // The program-wide ShowLetters setting: averages carry "=" and their letter.
    bool ShowLetters() const;
    void SetShowLetters(bool on);
    bool CurveView() const { return curveView_; }
    void SetCurveView(bool on);
    bool DarkenLines() const { return darkenLines_; }
    void SetDarkenLines(bool on);
    // Shades the blank entries of grades dated before today (missing work).
    bool HighlightMissing() const { return highlightMissing_; }
    void SetHighlightMissing(bool on);
    // Raised (3D) or flat (2D) fixed cells.
    bool Tables3D() const { return Fixed3D(); }
    void Set3DTables(bool on);

    // ---- Rows, columns and what they hold.
    int NamesColumn() const;
    int GradeNameRow() const;
    // -1 when the row (column) holds no student (grade).
    int StudentIndexOfRow(int row) const;
    int GradeIndexOfColumn(int col) const;
    // -1 when the index is not a student (grade) of the gradebook.
    int RowOfStudent(int j) const;
    int ColumnOfGrade(int i) const;
    // nullptr when the row (column) holds no student (grade).
    const TStudent* StudentAtRow(int row) const;
    const TGrade* GradeAtColumn(int col) const;
    // The text a cell shows and its editor starts with.
    QString CellText(int col, int row) const;
    // Status-bar hint for a cell.
    QString CellHint(int col, int row) const;
    // Whether the selection rule lets (col, row) become the current cell.
    bool CanSelectCell(int col, int row) const;
    // Types `text` into a cell as the cell editor does, and shows it: undo and redo of typing.
    void EditCell(int col, int row, const QString& text);

    // ---- Structural operations (the dialogs hand their copies back through these). Rows and
    // columns without a student or grade make Update and Delete do nothing.
    void InsertStudent(const TStudent& student, int row);
    void UpdateStudent(const TStudent& student, int row);
    void InsertGrade(const TGrade& grade, int col);
    void UpdateGrade(const TGrade& grade, int col);
    void DeleteStudent(int row);
    void DeleteGrade(int col);
    // Kinds: 1 name, 2 user input, 3 average, 4 ID (students); 1 name, 2 user input, 3 date,
    // 4 category (grades). Sorting does not set the modified flag.
    void SortStudents(int kind);
    void SortGrades(int kind);
    int StudentSortKind() const;
    int GradeSortKind() const;

    // ---- Sizing and refreshing.
    // Every column as wide as its widest cell text plus 4 pixels, at least 64.
    void AutoSizeColumns();
    // Recomputes every average, sizes all columns and repaints (after display settings or a
    // direct change of the gradebook).
    void RecalcAndRefresh();

    // ---- Default letter tables in the settings store. Loading throws TGradebookError for a
    // damaged source (the tables keep their content); saving writes the gradebook's tables.
    void LoadLetterScales(const TSettingsStore& store);
    void SaveLetterScales(TSettingsStore& store) const;

  protected:
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                  TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    bool CanEditCell(int col, int row) override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& text) override;
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers) override;
    void RowMoved(int from, int to) override;
    void ColumnMoved(int from, int to) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int AveragesShift() const { return showAverages_ ? 1 : 0; }
    // Student (grade) index by the layout formula, also outside the gradebook's lists.
    int RawStudentIndex(int row) const { return row - 1 - AveragesShift(); }
    int RawGradeIndex(int col) const { return col - 1 - AveragesShift(); }
    bool IsInnerCell(int col, int row) const;
    bool IsNameLabelCell(int col, int row) const;
    bool IsBlankColumn(int col) const;
    bool IsBlankRow(int row) const;
    std::string CellSource(int col, int row) const;

    void RefreshLayout();
    void KeepCurrentSelectable();
    void FocusFirstCell();
    void ShowNewContents();
    void AfterDelete();
    void ApplyRowHeight();
    int ContentWidth(int col, TTextWidths& widths) const;
    void AutoSizeColumn(int col);
    void WidenColumnFor(int col, int row);

    void AddStudentFromBlankRow();
    void AddGradeFromBlankColumn();
    bool EditEntry(int col, int row, const std::string& text);
    TCellEdit CellEditAt(int col, int row) const;
    void RecordChange(const QString& name, bool marksModified, const std::function<void()>& change);
    void RecomputeAfterEdit(int col, int row);

    bool ShowsCurvedValue(int col, int row) const;
    bool ShowsMissingWork(int col, int row) const;
    void DrawDarkLines(QPainter& painter, int col, int row, const QRect& rect);
    void DrawNameLabelEdges(QPainter& painter, const QRect& rect);

    void Notify(const TNotifyEvent& event);
    void ReportImportProblems(const std::vector<TImportProblem>& problems, bool reportKnown);

    std::unique_ptr<TGradebookData> book_;
    bool modified_ = false;
    bool showAverages_ = false;
    bool enterNames_ = true;
    bool curveView_ = true;
    bool darkenLines_ = false;
    bool highlightMissing_ = false;
    bool firstPaintPending_ = true;
    // Linked files whose failure was reported, with their modification time then.
    std::map<std::string, double> reportedImportProblems_;
};

}  // namespace tq

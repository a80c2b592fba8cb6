// The text of `tallyquill --help`, kept in one place so the manual page says the same.

#include "cli_help.h"

namespace tq {
namespace {

// Holds no program name, as THelpText::Summary asks; each phrase stands for one or more
// subcommands of kSynopsis, such as what-ifs for whatif and CSV exchange for the two imports and
// export.
constexpr std::string_view kSummary =
    "averages, entries, letters, checks, explanations, what-ifs, CSV exchange\n"
    "and PDF reports of Tallyquill gradebooks.";

// One line per subcommand form, with continuation lines indented to start under the first
// argument. Each line should agree with the synopsis that subcommand passes to RequireOperands, as
// generate's does word for word; the split form of report gets a line of its own rather than an
// option on the first.
constexpr std::string_view kSynopsis =
    "Usage:\n"
    "  tallyquill show BOOK.gbd [--json] [--sort-students K] [--sort-grades K]\n"
    "  tallyquill entries BOOK.gbd FORM [--json]\n"
    "  tallyquill check BOOK.gbd [--json] [--strict]\n"
    "  tallyquill letter LETTER_FILE PERCENT\n"
    "  tallyquill generate --students N --grades M [--categories C] [--seed S] OUT.gbd\n"
    "  tallyquill explain BOOK.gbd STUDENT [--json]\n"
    "  tallyquill whatif BOOK.gbd STUDENT GRADE|blank TARGET [--json]\n"
    "  tallyquill missing BOOK.gbd [--before YYYY-MM-DD] [--json]\n"
    "  tallyquill import-students BOOK.gbd ROSTER.csv [--no-header] [--separator S]\n"
    "                             [--columns LIST] [--allow-large]\n"
    "  tallyquill import-grades BOOK.gbd SCORES.csv --grade NAME|new:NAME [--points P]\n"
    "                           [--columns LIST] [--overwrite] [--add-missing]\n"
    "                           [--no-header] [--separator S]\n"
    "  tallyquill export BOOK.gbd OUT.csv [--what averages|entries] [--entry-kind F]\n"
    "                    [--separator S] [--no-bom]\n"
    "  tallyquill report TEMPLATE BOOK.gbd -o OUT.pdf [--students all|selected:LIST]\n"
    "                    [--grades all|selected:LIST] [--entry-kind F] [--student-kind K]\n"
    "                    [--omit-after-last] [--shade-curved | --no-shade-curved] [--quiet]\n"
    "                    [--print [--printer NAME] [--copies N]]\n"
    "  tallyquill report TEMPLATE BOOK.gbd -o FOLDER --split-by-student [options of report]\n";

// Starts with an empty line that sets it apart from kSynopsis. Adjacent literals join into one
// string at compile time and nothing wraps them at run time, so the line breaks written here are
// the ones printed. The value lists must match the code: the K numbers follow kStudentOrderNames
// and kGradeOrderNames, FORM follows kEntryFormNames, --entry-kind takes only the first five forms
// of kPrintedEntryFormNames, and --student-kind follows the order of report's kStudentKindNames.
constexpr std::string_view kDetails =
    "\n"
    "Global options (before or after the subcommand):\n"
    "  --show-letters | --no-show-letters  letters after the averages (default: as the "
    "editor)\n"
    "  --omit-zeros | --keep-zeros         zero entries left out of class averages or kept\n"
    "                                      (default: as the editor)\n"
    "  --password-file FILE                the password of a protected book, read from FILE\n"
    "  --no-imports                        leave imported grades as stored\n"
    "  -h, --help                          this help\n"
    "\n"
    "A protected book's password comes from --password-file, else the environment variable\n"
    "TALLYQUILL_PASSWORD, else it is asked on the terminal.\n"
    "\n"
    "  K for --sort-students: 0 none, 1 name, 2 user, 3 average, 4 id\n"
    "  K for --sort-grades:   0 none, 1 name, 2 user, 3 date, 4 category\n"
    "  FORM: 0 exact, 1 curved, 2 number, 3 letter, 4 number-and-letter, 5 note, 6 percent,\n"
    "        7 weighted-percent\n"
    "  STUDENT: the 1-based position in the book, or the exact name\n"
    "  GRADE: the 1-based position or the exact name; blank gives every grade the student\n"
    "        has blank the same percent\n"
    "  TARGET: a letter of the book's scale (the lowest percent earning it), or a percent\n"
    "  S for --separator: \",\" (comma), \";\" (semicolon) or tab; read from the file when not\n"
    "        given; export writes commas\n"
    "  LIST for --columns: the roster's columns in order, each name, id, notes or - (ignored),\n"
    "        e.g. name,id,notes (the default; a header row with such titles also names them)\n"
    "  F for --entry-kind: 0 exact to 4 number-and-letter, as FORM (export: exact by\n"
    "        default; report: curved by default)\n"
    "  K for --student-kind: 0 name (the default), 1 id, 2 initials, 3 index\n"
    "  LIST for --students and --grades of report: 1-based positions in the book's order,\n"
    "        e.g. selected:1,3 (the default is all)\n"
    "\n"
    "import-students writes the book in place, keeping the previous file as NAME.Backup.gbd.\n"
    "It adds at most 5000 students, a class's worth, unless --allow-large says so.\n"
    "import-grades matches rows by ID, else exact name, else name ignoring case, accents,\n"
    "spaces and \"Last, First\" order; writes scores (points, \"85%\" or letters) into blank\n"
    "entries (--overwrite: every entry); rows matching nobody are skipped unless\n"
    "--add-missing; --points P: the scores are out of P (a new grade gets P points);\n"
    "LIST: name, first, last, id, score or -. The book is saved with NAME.Backup.gbd.\n"
    "export writes UTF-8 with a byte order mark (--no-bom leaves it out); OUT.csv \"-\" is the\n"
    "standard output.\n"
    "whatif finds the smallest score (to 0.01) that brings the student's average to TARGET\n"
    "with every other entry as it stands, by the book's own averaging.\n"
    "missing lists per student the grades dated before the day (today by default) whose\n"
    "entry is blank; excused entries and extra credit are not missing.\n"
    "report renders any report template to PDF without a display; the output file is replaced\n"
    "only when the whole report was written, and never when it is the book or the template.\n"
    "--split-by-student writes a report grouped by student (such as progress.tqr) as one PDF\n"
    "per student into FOLDER, named \"<student> - <class>.pdf\", each replaced whole.\n"
    "Curved entries are shaded where the template allows it unless --no-shade-curved;\n"
    "--quiet leaves out the summary line and the report's warnings.\n"
    "With --print the report also goes to the print system: to printer NAME, else the\n"
    "default printer, N copies (1 by default); -o may then be left out.\n"
    "\n"
    "Exit codes: 0 ok; 1 a file could not be read or written, or a report not prepared;\n"
    "2 usage; 3 password missing or wrong; 4 check --strict found an error.\n";

}  // namespace

// Callers get a reference to one shared object and may keep it, or the views inside it, for as
// long as the program runs.
const THelpText& HelpText() {
    // A constexpr local static is constant-initialized, so there is no first-call guard and no
    // question of initialization order; its views point at string literals with static storage,
    // which keeps the returned reference and the text valid for the whole run.
    static constexpr THelpText kHelp{kSummary, kSynopsis, kDetails};
    return kHelp;
}

}  // namespace tq

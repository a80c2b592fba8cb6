// Writes the sample class (examples/sample.gbd) to the file named on the command line.

#include <exception>
#include <iostream>

#include "gradebook.h"
#include "sample_book.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: tq_make_sample OUT.gbd\n";
        return 2;
    }
    try {
        tq::TGradebookData book;
        tq::BuildSampleBook(book);
        book.SaveToFile(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}

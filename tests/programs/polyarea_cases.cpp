/*
 * Supplies the runs of an area program, each pairing an input text with the exit code and result
 * text it must give, mostly under some special state of files, streams or signals. Most inputs are
 * literal. One polygon is too long to write out, so one helper builds its text and another works
 * out its area in integers, without the floating point that the program's other inputs call for.
 * Both helpers repeat the same vertex formula and must change together. The table is built once,
 * on the first call, and shared by later callers.
 */
#include "tests/programs/program_cases.h"

#include <csignal>
#include <cstdint>
#include <cstdio>

namespace {

// The 4 by 3 rectangle of the examples: area 12.
constexpr const char* rectangle = "4\n0 0\n4 0\n4 3\n0 3\n";

// A polygon of 99 integer vertices; its area is known exactly.
std::string ninetyNineVertices() {
    // 99 is the largest count the table shows being accepted: the row with 100 expects exit code
    // 201.
    std::string text = "99\n";
    // x rises by one with each vertex, so no two coincide, while y jumps about within 0 to 1000:
    // the first lines are "0 0", "1 37", "2 148". The sides cross, which does no harm because the
    // expected area comes from the same signed sum. The largest product, 98 * 98 * 37 = 355348,
    // fits an int.
    for (int k = 0; k < 99; ++k)
        text += std::to_string(k) + " " + std::to_string((k * k * 37) % 1001) + "\n";
    return text;
}

// Adds up the cross products of neighbouring vertices, which gives twice the signed area, and
// halves it only when forming the text, so no rounding enters the expected value.
std::string ninetyNineArea() {
    int64_t sum = 0;
    for (int k = 0; k < 99; ++k) {
        // The remainder joins the last vertex, 98, back to vertex 0. Without it the closing side
        // would use a point that is not in the input.
        int next = (k + 1) % 99;
        int64_t x1 = k, y1 = (k * k * 37) % 1001, x2 = next, y2 = (next * next * 37) % 1001;
        // For k = 1 the points are (1, 37) and (2, 148), which add 1 * 148 - 2 * 37 = 74.
        sum += x1 * y2 - x2 * y1;
    }
    // The sign only tells the direction of travel, and the program reports areas without it, as
    // the clockwise unit square shows.
    if (sum < 0)
        sum = -sum;
    // Half of an integer ends in .00 or .50, so two decimals are exact: a sum of 25 would give
    // 12.50.
    return std::to_string(sum / 2) + (sum % 2 != 0 ? ".50" : ".00");
}

} // namespace

// A nullptr as expected text is distinct from "": the row that keeps the old output has the first,
// the rows stopped after emptying have the second. The names in the closing list must match rows
// of the table exactly.
const ProgramTable& polyareaCases() {
    // Static and declared ahead of the table because a row takes a pointer into this string, which
    // has to stay valid as long as the table is used.
    static const std::string ninetyNineResult = ninetyNineArea();
    // Some numbers sit on a limit. The tie row has area 0.5 * 0.5 / 2 = 0.125, exact in binary,
    // and gives 0.13; 2.675 has no exact binary form and lies just below the tie, so it gives
    // 2.67. In sum_beyond_real each coordinate fits a double but their product, 1e400, does not.
    static const ProgramTable table = {
        {
            {"unit_square", "4\n0 0\n1 0\n1 1\n0 1\n", 0, "1.00"},
            {"unit_square_clockwise", "4\n0 0\n0 1\n1 1\n1 0\n", 0, "1.00"},
            {"rectangle_without_last_line_end", "4\n0 0\n4 0\n4 3\n0 3", 0, "12.00"},
            {"crlf_line_ends", "4\r\n0 0\r\n4 0\r\n4 3\r\n0 3\r\n", 0, "12.00"},
            {"count_zero", "0\n", 0, "0.00"},
            {"empty_input", "", 0, "0.00"},
            {"single_vertex", "1\n5 7\n", 0, "0.00"},
            {"words_after_numbers", "3 vertices follow\n0 0 first\n2.5 7 comment\n4 0\n", 0,
             "14.00"},
            {"fewer_vertices_than_announced", "5\n0 0\n4 0\n4 3\n", 0, "6.00"},
            {"y_on_next_line", "3\n1\n2 rest 1,5\n3 4\n0 0\n", 0, "1.00"},
            {"blank_lines_and_tabs", "\n3\n\n\t0\t0\n\n4 0\n0\n3\n", 0, "6.00"},
            {"hexadecimal_count", "$3\n0 0\n4 0\n0 3\n", 0, "6.00"},
            {"ctrl_z_ends_input", "3\n0 0\n4 0\n0 3\x1a 9 9 1,5\n", 0, "6.00"},
            {"ninety_nine_vertices", ninetyNineVertices(), 0, ninetyNineResult.c_str()},
            {"decimal_tie_rounds_up", "3\n0 0\n0.5 0\n0 0.5\n", 0, "0.13"},
            {"just_below_tie_rounds_down", "3\n0 0\n2.675 0\n0 2\n", 0, "2.67"},
            {"negative_coordinates", "3\n-1.5 -1.5\n-0.5 -1.5\n-1.5 -0.5\n", 0, "0.50"},
            {"exponent_form_result", "3\n0 0\n1e150 0\n0 1e150\n", 0, " 5.0E+0299"},
            {"tiny_area", "3\n0 0\n1e-300 0\n0 1e-300\n", 0, "0.00"},
            {"long_token_split",
             "1\n1234567890123456789012345678901234567890123456789012345678901234567890\n", 0,
             "0.00"},
            {"count_too_large", "100\n0 0\n", 201, nullptr},
            {"count_negative", "-1\n", 201, nullptr},
            {"count_with_point", "4.0\n0 0\n1 0\n1 1\n0 1\n", 106, nullptr},
            {"decimal_comma", "1\n1,5 2\n", 106, nullptr},
            {"byte_order_mark",
             "\xEF\xBB\xBF"
             "1\n0 0\n",
             106, nullptr},
            {"coordinate_beyond_real", "1\n1e400 0\n", 205, nullptr},
            {"coordinate_beyond_extended", "1\n1e5000 0\n", 205, nullptr},
            {"sum_beyond_real", "3\n0 0\n1e200 0\n0 1e200\n", 205, ""},
            {"infinity_times_zero", "2\n1e5120 0\n0 0\n", 207, ""},
            {"missing_input", "", 2, nullptr, Setup::inputMissing},
            {"missing_input_no_old_output", "", 2, nullptr, Setup::inputMissing, false},
            {"input_is_directory", "", 5, nullptr, Setup::inputIsDirectory},
            {"input_folder_missing", "", 3, nullptr, Setup::inputFolderMissing, false},
            {"input_locked", "1\n0 0\n", 32, nullptr, Setup::inputLocked},
            {"output_is_directory", "1\n0 0\n", 5, nullptr, Setup::outputIsDirectory, false},
            {"output_locked", "1\n0 0\n", 32, nullptr, Setup::outputLocked},
            {"disk_full", "1\n0 0\n", 112, nullptr, Setup::outputOnFullDevice, false},
            {"result_through_fifo", "4\n0 0\n4 0\n4 3\n0 3\n", 0, "12.00",
             Setup::outputFifoWithReader, false},
            {"standard_error_closed_at_stop", "3\n0 0\n1e200 0\n0 1e200\n", 205, "",
             Setup::standardErrorClosed},
            {"standard_error_closed_normal_run", "4\n0 0\n4 0\n4 3\n0 3\n", 0, "12.00",
             Setup::standardErrorClosed},
            {"standard_error_broken_pipe_at_stop", "1\n1,5 2\n", 106, nullptr,
             Setup::standardErrorBrokenPipe},
            {"read_only_file_system", "4\n0 0\n4 0\n4 3\n0 3\n", 19, nullptr,
             Setup::readOnlyFileSystem, true, Forms::fileOnly},
            {"read_only_file_system_no_old_output", "1\n0 0\n", 19, nullptr,
             Setup::readOnlyFileSystem, false, Forms::fileOnly},
            // Judging systems that let no program write its directory.
            {"read_only_file_system_streams", "4\n0 0\n4 0\n4 3\n0 3\n", 0, "12.00",
             Setup::readOnlyFileSystem, true, Forms::streamsOnly},
            {"file_size_limit_zero", "4\n0 0\n4 0\n4 3\n0 3\n", 223, "", Setup::fileSizeLimitZero},
            {"file_size_limit_below_result", "4\n0 0\n4 0\n4 3\n0 3\n", 223, "",
             Setup::fileSizeLimitShort, true, Forms::fileOnly},
            // What reached standard output stays there; the exit code tells.
            {"file_size_limit_below_result_streams", "4\n0 0\n4 0\n4 3\n0 3\n", 223, "12.0",
             Setup::fileSizeLimitShort, true, Forms::streamsOnly},
            {"close_of_output_fails", "4\n0 0\n4 0\n4 3\n0 3\n", 31, "", Setup::closeOfOutputFails},
            {"write_of_output_stalls", "4\n0 0\n4 0\n4 3\n0 3\n", 112, "",
             Setup::writeOfOutputStalls},
            {"no_old_output", "4\n0 0\n1 0\n1 1\n0 1\n", 0, "1.00", Setup::plain, false},
            {"result_fifo_without_reader", rectangle, 21, nullptr, Setup::outputFifoWithoutReader,
             false},
            {"descriptor_limit_keeps_old_output", rectangle, 4, nullptr, Setup::descriptorLimit},
            {"emptying_fails_once_under_file_size_limit", rectangle, 223, "",
             Setup::emptyingFailsUnderLimit},
            {"read_of_input_fails", rectangle, 31, nullptr, Setup::readOfInputFails},
            {"interrupt_after_emptying", rectangle, 217, "", Setup::interruptAfterEmptying},
            {"termination_after_emptying", rectangle, killedBy(SIGTERM), "",
             Setup::terminationAfterEmptying},
            {"interrupt_after_write_out", rectangle, 0, "12.00", Setup::interruptAfterWriteOut},
            {"hang_up_after_write_out", rectangle, 0, "12.00", Setup::hangUpAfterWriteOut},
            {"termination_after_close", rectangle, 0, "12.00", Setup::terminationAfterClose},
            // A closed standard input reads as an empty one.
            {"standard_input_closed", "", 0, "0.00", Setup::standardInputClosed, true,
             Forms::streamsOnly},
            {"standard_output_closed", "4\n0 0\n4 0\n4 3\n0 3\n", 0, "",
             Setup::standardOutputClosed, true, Forms::streamsOnly},
            {"standard_output_broken_pipe", "4\n0 0\n4 0\n4 3\n0 3\n", 232, "",
             Setup::standardOutputBrokenPipe, true, Forms::streamsOnly},
        },
        // Also run with the input through a pipe and from a terminal.
        {"ninety_nine_vertices", "rectangle_without_last_line_end", "crlf_line_ends",
         "ctrl_z_ends_input", "empty_input", "decimal_comma", "sum_beyond_real"}};
    return table;
}

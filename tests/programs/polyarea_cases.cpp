#include "tests/programs/program_cases.h"

#include <csignal>
#include <cstdint>
#include <cstdio>

namespace {

// The 4 by 3 rectangle of the examples: area 12.
constexpr const char* rectangle = "4\n0 0\n4 0\n4 3\n0 3\n";

// A polygon of 99 integer vertices; its area is known exactly.
std::string ninetyNineVertices() {
    std::string text = "99\n";
    for (int k = 0; k < 99; ++k)
        text += std::to_string(k) + " " + std::to_string((k * k * 37) % 1001) + "\n";
    return text;
}

std::string ninetyNineArea() {
    int64_t sum = 0;
    for (int k = 0; k < 99; ++k) {
        int next = (k + 1) % 99;
        int64_t x1 = k, y1 = (k * k * 37) % 1001, x2 = next, y2 = (next * next * 37) % 1001;
        sum += x1 * y2 - x2 * y1;
    }
    if (sum < 0)
        sum = -sum;
    return std::to_string(sum / 2) + (sum % 2 != 0 ? ".50" : ".00");
}

} // namespace

const std::vector<ProgramCase>& polyareaCases() {
    static const std::string ninetyNineResult = ninetyNineArea();
    static const std::vector<ProgramCase> cases = {
        {"unit_square", "polyarea", "4\n0 0\n1 0\n1 1\n0 1\n", 0, "1.00"},
        {"unit_square_clockwise", "polyarea", "4\n0 0\n0 1\n1 1\n1 0\n", 0, "1.00"},
        {"rectangle_without_last_line_end", "polyarea", "4\n0 0\n4 0\n4 3\n0 3", 0, "12.00"},
        {"crlf_line_ends", "polyarea", "4\r\n0 0\r\n4 0\r\n4 3\r\n0 3\r\n", 0, "12.00"},
        {"count_zero", "polyarea", "0\n", 0, "0.00"},
        {"empty_input", "polyarea", "", 0, "0.00"},
        {"single_vertex", "polyarea", "1\n5 7\n", 0, "0.00"},
        {"words_after_numbers", "polyarea", "3 vertices follow\n0 0 first\n2.5 7 comment\n4 0\n", 0,
         "14.00"},
        {"fewer_vertices_than_announced", "polyarea", "5\n0 0\n4 0\n4 3\n", 0, "6.00"},
        {"y_on_next_line", "polyarea", "3\n1\n2 rest 1,5\n3 4\n0 0\n", 0, "1.00"},
        {"blank_lines_and_tabs", "polyarea", "\n3\n\n\t0\t0\n\n4 0\n0\n3\n", 0, "6.00"},
        {"hexadecimal_count", "polyarea", "$3\n0 0\n4 0\n0 3\n", 0, "6.00"},
        {"ctrl_z_ends_input", "polyarea", "3\n0 0\n4 0\n0 3\x1a 9 9 1,5\n", 0, "6.00"},
        {"ninety_nine_vertices", "polyarea", ninetyNineVertices(), 0, ninetyNineResult.c_str()},
        {"decimal_tie_rounds_up", "polyarea", "3\n0 0\n0.5 0\n0 0.5\n", 0, "0.13"},
        {"just_below_tie_rounds_down", "polyarea", "3\n0 0\n2.675 0\n0 2\n", 0, "2.67"},
        {"negative_coordinates", "polyarea", "3\n-1.5 -1.5\n-0.5 -1.5\n-1.5 -0.5\n", 0, "0.50"},
        {"exponent_form_result", "polyarea", "3\n0 0\n1e150 0\n0 1e150\n", 0, " 5.0E+0299"},
        {"tiny_area", "polyarea", "3\n0 0\n1e-300 0\n0 1e-300\n", 0, "0.00"},
        {"long_token_split", "polyarea",
         "1\n1234567890123456789012345678901234567890123456789012345678901234567890\n", 0, "0.00"},
        {"count_too_large", "polyarea", "100\n0 0\n", 201, nullptr},
        {"count_negative", "polyarea", "-1\n", 201, nullptr},
        {"count_with_point", "polyarea", "4.0\n0 0\n1 0\n1 1\n0 1\n", 106, nullptr},
        {"decimal_comma", "polyarea", "1\n1,5 2\n", 106, nullptr},
        {"byte_order_mark", "polyarea",
         "\xEF\xBB\xBF"
         "1\n0 0\n",
         106, nullptr},
        {"coordinate_beyond_real", "polyarea", "1\n1e400 0\n", 205, nullptr},
        {"coordinate_beyond_extended", "polyarea", "1\n1e5000 0\n", 205, nullptr},
        {"sum_beyond_real", "polyarea", "3\n0 0\n1e200 0\n0 1e200\n", 205, ""},
        {"infinity_times_zero", "polyarea", "2\n1e5120 0\n0 0\n", 207, ""},
        {"missing_input", "polyarea", "", 2, nullptr, Setup::inputMissing},
        {"missing_input_no_old_output", "polyarea", "", 2, nullptr, Setup::inputMissing, false},
        {"input_is_directory", "polyarea", "", 5, nullptr, Setup::inputIsDirectory},
        {"input_folder_missing", "polyarea", "", 3, nullptr, Setup::inputFolderMissing, false},
        {"input_locked", "polyarea", "1\n0 0\n", 32, nullptr, Setup::inputLocked},
        {"output_is_directory", "polyarea", "1\n0 0\n", 5, nullptr, Setup::outputIsDirectory,
         false},
        {"output_locked", "polyarea", "1\n0 0\n", 32, nullptr, Setup::outputLocked},
        {"disk_full", "polyarea", "1\n0 0\n", 112, nullptr, Setup::outputOnFullDevice, false},
        {"result_through_fifo", "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n", 0, "12.00",
         Setup::outputFifoWithReader, false},
        {"standard_error_closed_at_stop", "polyarea", "3\n0 0\n1e200 0\n0 1e200\n", 205, "",
         Setup::standardErrorClosed},
        {"standard_error_closed_normal_run", "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n", 0, "12.00",
         Setup::standardErrorClosed},
        {"standard_error_broken_pipe_at_stop", "polyarea", "1\n1,5 2\n", 106, nullptr,
         Setup::standardErrorBrokenPipe},
        {"read_only_file_system", "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n", 19, nullptr,
         Setup::readOnlyFileSystem, true, Forms::fileOnly},
        {"read_only_file_system_no_old_output", "polyarea", "1\n0 0\n", 19, nullptr,
         Setup::readOnlyFileSystem, false, Forms::fileOnly},
        // Judging systems that let no program write its directory.
        {"read_only_file_system_streams", "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n", 0, "12.00",
         Setup::readOnlyFileSystem, true, Forms::streamsOnly},
        {"file_size_limit_zero", "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n", 223, "",
         Setup::fileSizeLimitZero},
        {"file_size_limit_below_result", "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n", 223, "",
         Setup::fileSizeLimitShort, true, Forms::fileOnly},
        // What reached standard output stays there; the exit code tells.
        {"file_size_limit_below_result_streams", "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n", 223, "12.0",
         Setup::fileSizeLimitShort, true, Forms::streamsOnly},
        {"close_of_output_fails", "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n", 31, "",
         Setup::closeOfOutputFails},
        {"write_of_output_stalls", "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n", 112, "",
         Setup::writeOfOutputStalls},
        {"no_old_output", "polyarea", "4\n0 0\n1 0\n1 1\n0 1\n", 0, "1.00", Setup::plain, false},
        {"result_fifo_without_reader", "polyarea", rectangle, 21, nullptr,
         Setup::outputFifoWithoutReader, false},
        {"descriptor_limit_keeps_old_output", "polyarea", rectangle, 4, nullptr,
         Setup::descriptorLimit},
        {"emptying_fails_once_under_file_size_limit", "polyarea", rectangle, 223, "",
         Setup::emptyingFailsUnderLimit},
        {"read_of_input_fails", "polyarea", rectangle, 31, nullptr, Setup::readOfInputFails},
        {"interrupt_after_emptying", "polyarea", rectangle, 217, "", Setup::interruptAfterEmptying},
        {"termination_after_emptying", "polyarea", rectangle, killedBy(SIGTERM), "",
         Setup::terminationAfterEmptying},
        {"interrupt_after_write_out", "polyarea", rectangle, 0, "12.00",
         Setup::interruptAfterWriteOut},
        {"hang_up_after_write_out", "polyarea", rectangle, 0, "12.00", Setup::hangUpAfterWriteOut},
        {"termination_after_close", "polyarea", rectangle, 0, "12.00",
         Setup::terminationAfterClose},
        // A closed standard input reads as an empty one.
        {"standard_input_closed", "polyarea", "", 0, "0.00", Setup::standardInputClosed, true,
         Forms::streamsOnly},
        {"standard_output_closed", "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n", 0, "",
         Setup::standardOutputClosed, true, Forms::streamsOnly},
        {"standard_output_broken_pipe", "polyarea", "4\n0 0\n4 0\n4 3\n0 3\n", 232, "",
         Setup::standardOutputBrokenPipe, true, Forms::streamsOnly},
    };
    return cases;
}

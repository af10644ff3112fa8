/*
 * Supplies the test rows for a program that reads four points as two segments and reports where
 * they meet. Each row pairs an input text with the exit code and result text expected for it, and
 * some add a setup that changes the conditions of the run. The rows move from plain crossings
 * through parallel, collinear and single-point segments to unreadable numbers, overflow and
 * failing files or streams. A row with a non-zero code expects a stop, so it carries no result
 * line.
 */
#include "tests/programs/program_cases.h"

namespace {

// Shared by every row whose segments have no common point, which is an ordinary result with exit
// code 0. In "meeting_beyond_both" the lines cross at (1.5, 1.5), but the first segment ends at
// x=1 and the second starts at x=2, so this text is expected.
constexpr const char* apart = "Vidrizki ne peretynayutsia";

} // namespace

// Coordinates are expected with two decimals: "thirds" solves 2x = 1 - x, giving 1/3 and 2/3,
// hence 0.33 and 0.67. Where collinear segments overlap, one point stands for the shared stretch:
// (1,1) for x from 1 to 2.
const ProgramTable& segcrossCases() {
    // Fields are matched by position, so a later one can be given only after those before it. Null
    // and "" are different expectations: code 205 appears with both. The closing list refers to a
    // row by its name, so renaming "thirds" means changing both places.
    static const ProgramTable table = {
        {
            {"crossing_diagonals", "0 0\n2 2\n0 2\n2 0\n", 0, "Tochka peretynu x=1.00 y=1.00"},
            {"meeting_beyond_both", "0 0\n1 1\n3 0\n2 1\n", 0, apart},
            {"touching_ends", "0 0\n1 1\n1 1\n2 0\n", 0, "Tochka peretynu x=1.00 y=1.00"},
            {"vertical_top_first", "0 2\n0 -2\n-1 0\n1 0\n", 0, "Tochka peretynu x=0.00 y=0.00"},
            {"vertical_bottom_first", "0 -2\n0 2\n-1 0\n1 0\n", 0, "Tochka peretynu x=0.00 y=0.00"},
            {"on_first_segment_only", "0 2\n0 -2\n1 0\n3 0\n", 0, apart},
            {"negative_quadrant", "-3 -1\n-1 -3\n-3 -3\n-1 -1\n", 0,
             "Tochka peretynu x=-2.00 y=-2.00"},
            {"thirds", "0 0\n1 2\n0 1\n1 0\n", 0, "Tochka peretynu x=0.33 y=0.67"},
            {"three_lines", "0 0\n2 2\n2 0\n", 0, "Tochka peretynu x=0.00 y=0.00"},
            {"comments_and_trailing_text",
             "0 0 first\n2 2 second\n0 2\n2 0 last\nanything 1,5 else\n", 0,
             "Tochka peretynu x=1.00 y=1.00"},
            {"large_coordinates",
             "87142016 50660645\n-71932951 68559267\n-71932951 68559267\n1 2\n", 0, apart},
            {"parallel_horizontal", "0 0\n2 0\n0 1\n2 1\n", 0, apart},
            {"parallel_vertical", "0 0\n0 2\n1 0\n1 2\n", 0, apart},
            {"parallel_diagonal", "0 0\n2 2\n1 0\n3 2\n", 0, apart},
            {"collinear_disjoint", "0 0\n1 1\n2 2\n3 3\n", 0, apart},
            {"collinear_touching", "0 0\n1 1\n1 1\n2 2\n", 0, "Tochka peretynu x=1.00 y=1.00"},
            {"collinear_touching_reversed", "2 2\n1 1\n1 1\n0 0\n", 0,
             "Tochka peretynu x=1.00 y=1.00"},
            {"collinear_overlapping", "0 0\n2 2\n1 1\n3 3\n", 0, "Tochka peretynu x=1.00 y=1.00"},
            {"collinear_vertical_overlapping", "0 3\n0 1\n0 2\n0 0\n", 0,
             "Tochka peretynu x=0.00 y=1.00"},
            {"point_on_segment", "1 1\n1 1\n0 0\n2 2\n", 0, "Tochka peretynu x=1.00 y=1.00"},
            {"point_off_segment", "1 2\n1 2\n0 0\n2 2\n", 0, apart},
            {"equal_points", "3 4\n3 4\n3 4\n3 4\n", 0, "Tochka peretynu x=3.00 y=4.00"},
            {"distinct_points", "3 4\n3 4\n3 5\n3 5\n", 0, apart},
            {"point_at_negative_zero", "-0 0\n-0 0\n0 -1\n0 1\n", 0,
             "Tochka peretynu x=0.00 y=0.00"},
            {"collinear_shared_end_off_rounded_line", "2.3 -1.8\n-0.5 -2.2\n2.3 -1.8\n5.1 -1.4\n",
             0, "Tochka peretynu x=2.30 y=-1.80"},
            {"collinear_shared_end_large",
             "87142016 50660645\n-71932951 68559267\n-71932951 68559267\n-231007918 86457889\n", 0,
             "Tochka peretynu x=-71932951.00 y=68559267.00"},
            {"collinear_shared_end_signed_zeros", "0 -0\n1 1\n-0 0\n-1 -1\n", 0,
             "Tochka peretynu x=0.00 y=0.00"},
            {"missing_input", "", 2, nullptr, Setup::inputMissing},
            {"missing_input_no_old_output", "", 2, nullptr, Setup::inputMissing, false},
            {"malformed_number", "0 0\n1,5 2\n0 2\n2 0\n", 106, nullptr},
            {"coordinate_beyond_real", "0 0\n1e400 2\n0 2\n2 0\n", 205, nullptr},
            {"coefficient_beyond_real", "1e300 0\n0 1e300\n0 0\n1 1\n", 205, ""},
            {"infinite_coordinate", "1e5120 0\n0 0\n0 1\n1 0\n", 207, ""},
            {"disk_full", "0 0\n2 2\n0 2\n2 0\n", 112, nullptr, Setup::outputOnFullDevice, false},
            // What the start-up provides: a closed standard error is never the
            // result file, a report to one whose reader is gone is lost, not a
            // death by SIGPIPE, and a file-size limit is a stop, not a death by
            // SIGXFSZ.
            {"standard_error_closed_at_stop", "1e300 0\n0 1e300\n0 0\n1 1\n", 205, "",
             Setup::standardErrorClosed},
            {"standard_error_broken_pipe_at_stop", "0 0\n1,5 2\n0 2\n2 0\n", 106, nullptr,
             Setup::standardErrorBrokenPipe},
            {"file_size_limit_below_result", "0 0\n2 2\n0 2\n2 0\n", 223, "",
             Setup::fileSizeLimitShort, true, Forms::fileOnly},
            {"interrupt_after_write_out", "0 0\n2 2\n0 2\n2 0\n", 0,
             "Tochka peretynu x=1.00 y=1.00", Setup::interruptAfterWriteOut},
        },
        // Also run with the input through a pipe and from a terminal.
        {"thirds"}};
    // The table is static, so the reference outlives the call and repeated calls give the same
    // object.
    return table;
}

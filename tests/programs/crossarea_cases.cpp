#include "tests/programs/program_cases.h"

const ProgramTable& crossareaCases() {
    static const ProgramTable table = {
        {
            {"empty_input", "", 0, "0.00"},
            {"only_whitespace", "  \n\t \r\n", 0, "0.00"},
            {"single_number", "7", 0, "0.00"},
            {"half_unit", "1 0 0 1 0 0\n", 0, "0.50"},
            {"right_triangle", "0 0 4 0 0 3\n", 0, "6.00"},
            {"four_products", "1 1 4 1 1 5\n", 0, "8.00"},
            {"six_lines", "1\n1\n4\n1\n1\n5\n", 0, "8.00"},
            {"extra_numbers_ignored", "1 1 4 1 1 5 99 3.5\nmore text\n", 0, "8.00"},
            {"hexadecimal_tokens", "$1 x1 0x4 0X1 $01 5\n", 0, "8.00"},
            {"product_wraps_to_zero", "65536 0 0 65536 0 0\n", 0, "0.00"},
            {"most_negative_sum", "32768 0 0 -65536 0 0\n", 0, "-1073741824.00"},
            {"most_negative_token", "-2147483648 0 0 1 0 0\n", 0, "-1073741824.00"},
            {"largest_result", "2147483647 0 0 1 0 0\n", 0, "1073741823.50"},
            {"sum_wraps", "2147483647 0 1 1 0 6\n", 0, "1073741821.50"},
            {"point_not_integer", "3.5 0 0 0 0 0\n", 106, nullptr},
            {"exponent_not_integer", "1e3 0 0 0 0 0\n", 106, nullptr},
            {"beyond_integer_range", "2147483648 0 0 0 0 0\n", 106, nullptr},
            {"comma_separated", "1,0,0,1,0,0\n", 106, nullptr},
            {"bad_token_then_good_ones", "x 1 2 3 4 5\n", 106, nullptr},
            {"missing_input", "", 2, nullptr, Setup::inputMissing},
            {"missing_input_no_old_output", "", 2, nullptr, Setup::inputMissing, false},
            // What the start-up provides: the report to a standard error whose
            // reader is gone is lost, not a death by SIGPIPE; a file-size limit
            // is a stop, not a death by SIGXFSZ.
            {"standard_error_broken_pipe_at_stop", "1,0 0 0 1 0 0\n", 106, nullptr,
             Setup::standardErrorBrokenPipe},
            {"file_size_limit_zero", "1 1 4 1 1 5\n", 223, "", Setup::fileSizeLimitZero},
            {"interrupt_after_write_out", "1 1 4 1 1 5\n", 0, "8.00",
             Setup::interruptAfterWriteOut},
        },
        // Also run with the input through a pipe and from a terminal.
        {"six_lines"}};
    return table;
}

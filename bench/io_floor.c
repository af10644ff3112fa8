/* The floor of a program run: only the file operations that a run of a
 * program cannot do without, and nothing else. It opens the input file,
 * reads all of it in 128-byte blocks, closes it, creates (or empties) the
 * result file, writes the result text into it in one call and closes it.
 *
 *   usage: io_floor INPUT_FILE RESULT_FILE RESULT_TEXT
 *
 * The process benchmarks run it on the same input as the program, with the
 * text the program wrote, so that both do the same reading and writing. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    char block[128];
    int input;
    int result;
    if (argc != 4)
        return 2;
    input = open(argv[1], O_RDONLY);
    if (input < 0)
        return 1;
    while (read(input, block, sizeof block) > 0) {
    }
    close(input);
    result = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (result < 0)
        return 1;
    if (write(result, argv[3], strlen(argv[3])) < 0)
        return 1;
    close(result);
    return 0;
}

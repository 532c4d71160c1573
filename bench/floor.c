/* The least a program can do for the game's first screen: write the menu in
   one write, read one line, exit. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(void) {
    static const char menu[] =
        "Karbunga 77 :: Meny\n====================\n1. Nytt Spel\n2. Regler\n3. Om\n4. Avsluta\n\nVal: ";
    char line[64];
    if (write(STDOUT_FILENO, menu, sizeof menu - 1) < 0) return 1;
    if (read(STDIN_FILENO, line, sizeof line) < 0) return 1;
    return write(STDOUT_FILENO, "\n", 1) < 0;
}

// The same menu from bare C++ with iostreams: the memory floor for a C++
// console program.
#include <iostream>
#include <string>

int main() {
    std::cout << "Karbunga 77 :: Meny\n====================\n1. Nytt Spel\n2. Regler\n3. Om\n4. Avsluta\n\nVal: "
              << std::flush;
    std::string line;
    std::getline(std::cin, line);
    std::cout << "\n";
}

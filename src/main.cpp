// plaxen: solves a pair of linear equations in one dialogue on an 80x25 text screen.
int main() { return 0; }

// The program entry comes with the application shell.
int main() { return 0; }

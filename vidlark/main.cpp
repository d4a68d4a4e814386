// Vidlark: start-up comes with the application core; for now the program
// starts and ends cleanly.
int main(int, char**)
{
    return 0;
}

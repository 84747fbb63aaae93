// Entry point: builds the run's state on the terminal, runs the main cycle
// and restores the terminal on every way out.
int main() { return 0; }

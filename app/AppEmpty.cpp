// Keeps the program library non-empty before its first sources land.

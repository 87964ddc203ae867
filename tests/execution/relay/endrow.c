/* A switch whose jump table is the first thing in .rodata, right where the
   last routine of the code ends: selected without the table, the table's
   address is not that routine's end. Linked with ../corpus/corpus.ld at -O2. */

int classify(int op, int a, int b)
{
    switch (op) {
    case 0:
        return a + b;
    case 1:
        return a - b;
    case 2:
        return a * b;
    case 3:
        return a & b;
    case 4:
        return a | b;
    case 5:
        return a ^ b;
    case 6:
        return a << (b & 31);
    case 7:
        return a >> (b & 31);
    default:
        return -1;
    }
}

int last_one(int i)
{
    return 3 * i + 1;
}

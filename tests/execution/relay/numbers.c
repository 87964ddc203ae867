/* Whole numbers that merely equal addresses of the linked program: a
   constant built with lui/ori and a table of plain words. Re-laying must
   leave them as they are. Linked with ../corpus/corpus.ld at -O2. */

__attribute__((noinline)) int first(int a, int b)
{
    return a + b;
}

__attribute__((noinline)) int second(int a)
{
    return a - 3;
}

/* 0x9D000008 is where second() is linked. */
int add_magic(int x)
{
    return x + (int)0x9D000008;
}

static const unsigned words[4] = {0x9D000000u, 0x9D000008u, 7u, 0x9D000010u};

int word_at(int i)
{
    return (int)words[i & 3];
}

/* Whole numbers that merely equal addresses of the linked program: a
   constant built with lui/addiu and a table of plain words. Re-laying must
   leave them as they are, though first()'s table makes it add words before
   the routines the numbers equal. Linked with ../corpus/corpus.ld at -O2. */

static const unsigned char bytes[8] = {5, 1, 4, 1, 5, 9, 2, 6};

__attribute__((noinline)) int first(int i)
{
    return bytes[i & 7];
}

__attribute__((noinline)) int second(int a)
{
    return a - 3;
}

/* 0x9D000018 is where second() is linked. */
int add_magic(int x)
{
    return x + (int)0x9D000018;
}

static const unsigned words[4] = {0x9D000000u, 0x9D000018u, 7u, 0x9D000020u};

int word_at(int i)
{
    return (int)words[i & 3];
}

/*
 * Runs single MIPS32 little-endian routines under the Unicorn emulator. The constructor maps RAM
 * and a stop page, then installs an interrupt hook that records the exception number and halts
 * emulation. Callers fill memory first with loadElf, loadWords or write, optionally narrow access
 * with protect, and then use call. call sets up registers so that a return lands on kStopAddress.
 * It then turns the emulator's exit state into Returned, Fault or BudgetExhausted, together with
 * the final pc and v0.
 */
#include "execution/MipsMachine.h"

#include <unicorn/unicorn.h>

#include <stdexcept>

namespace travonix::execution {
namespace {

// 4 KiB granularity that map and protect round their ranges to.
constexpr std::uint32_t kPage = 0x1000;

void writeReg(uc_engine* uc, int reg, std::uint32_t value) {
    uc_reg_write(uc, reg, &value);
}

std::uint32_t readReg(uc_engine* uc, int reg) {
    // Starts at zero, so an unread register reads as 0.
    std::uint32_t value = 0;
    uc_reg_read(uc, reg, &value);
    return value;
}

} // namespace

std::ostream& operator<<(std::ostream& out, RunStatus status) {
    switch (status) {
    case RunStatus::Returned:
        return out << "returned";
    case RunStatus::Fault:
        return out << "fault";
    case RunStatus::BudgetExhausted:
        return out << "budget exhausted";
    }
    // Reached only for a value outside the three named statuses.
    return out << "?";
}

MipsMachine::MipsMachine() {
    check(uc_open(UC_ARCH_MIPS, static_cast<uc_mode>(UC_MODE_MIPS32 | UC_MODE_LITTLE_ENDIAN), &uc_),
          "open the emulator");
    map(kRamBase, kRamSize);
    // The stop page is mapped so that jumping to kStopAddress lands on mapped memory when call
    // ends.
    map(kStopAddress, kPage);
    uc_hook hook = 0;
    // A begin of 1 and end of 0 (begin greater than end) applies the hook to every address. The
    // unary + turns the captureless lambda into a plain function pointer, and `this` comes back as
    // self.
    check(uc_hook_add(uc_, &hook, UC_HOOK_INTR,
                      reinterpret_cast<void*>(+[](uc_engine* uc, std::uint32_t number, void* self) {
                          static_cast<MipsMachine*>(self)->exception_ = number;
                          uc_emu_stop(uc);
                      }),
                      this, 1, 0),
          "watch exceptions");
}

MipsMachine::~MipsMachine() {
    // Closes only an engine that was opened.
    if (uc_ != nullptr)
        uc_close(uc_);
}

void MipsMachine::check(int err, const std::string& what) {
    // Any error becomes a runtime_error such as "emulator cannot map memory: " followed by
    // Unicorn's message.
    if (err != UC_ERR_OK)
        throw std::runtime_error("emulator cannot " + what + ": " +
                                 uc_strerror(static_cast<uc_err>(err)));
}

bool MipsMachine::isMapped(std::uint64_t page) {
    std::uint8_t probe = 0;
    // A page counts as mapped when one byte at its start can be read.
    return uc_mem_read(uc_, page, &probe, 1) == UC_ERR_OK;
}

void MipsMachine::map(std::uint32_t base, std::uint32_t size) {
    // Rounds outward to whole pages: base 0x1800 with size 0x100 gives page 0x1000 and end 0x2000,
    // so one page is mapped.
    const std::uint64_t end = (std::uint64_t{base} + size + kPage - 1) & ~std::uint64_t{kPage - 1};
    std::uint64_t page = base & ~(kPage - 1);
    while (page < end) {
        // Pages already there, directly or through their kseg0/kseg1 twin, stay.
        if (isMapped(page)) {
            page += kPage;
            continue;
        }
        // Extends the run over consecutive unmapped pages so that one uc_mem_map call covers them
        // all.
        std::uint64_t runEnd = page + kPage;
        while (runEnd < end && !isMapped(runEnd))
            runEnd += kPage;
        check(uc_mem_map(uc_, page, runEnd - page, UC_PROT_ALL), "map memory");
        page = runEnd;
    }
}

void MipsMachine::protect(std::uint32_t base, std::uint32_t size, bool write, bool execute) {
    const std::uint64_t end = (std::uint64_t{base} + size + kPage - 1) & ~std::uint64_t{kPage - 1};
    const std::uint64_t page = base & ~(kPage - 1);
    // Read access is always granted; write and execute are added only when asked.
    const std::uint32_t access = UC_PROT_READ | (write ? std::uint32_t{UC_PROT_WRITE} : 0u) |
                                 (execute ? std::uint32_t{UC_PROT_EXEC} : 0u);
    check(uc_mem_protect(uc_, page, end - page, access), "protect memory");
}

void MipsMachine::write(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
    check(uc_mem_write(uc_, address, bytes.data(), bytes.size()), "write memory");
}

std::vector<std::uint8_t> MipsMachine::read(std::uint32_t address, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    check(uc_mem_read(uc_, address, bytes.data(), size), "read memory");
    return bytes;
}

void MipsMachine::loadWords(std::uint32_t address, const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(words.size() * 4);
    // Stores each word least significant byte first, matching the little-endian mode: 0x12345678
    // becomes 78 56 34 12.
    for (std::uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    write(address, bytes);
}

void MipsMachine::loadElf(const ElfImage& image) {
    for (const ElfSegment& segment : image.segments()) {
        map(segment.vaddr, segment.memSize);
        std::vector<std::uint8_t> bytes = segment.bytes;
        // Zero-fills the part of the segment beyond its file bytes, up to memSize.
        bytes.resize(segment.memSize, 0);
        write(segment.vaddr, bytes);
    }
}

RunResult MipsMachine::call(std::uint32_t entry, const std::array<std::uint32_t, 4>& args,
                            std::uint64_t budget) {
    // Clears every general register, then HI and LO, so one call never inherits state from the one
    // before.
    for (int reg = UC_MIPS_REG_0; reg <= UC_MIPS_REG_31; ++reg)
        writeReg(uc_, reg, 0);
    writeReg(uc_, UC_MIPS_REG_HI, 0);
    writeReg(uc_, UC_MIPS_REG_LO, 0);
    const int argRegs[4] = {UC_MIPS_REG_A0, UC_MIPS_REG_A1, UC_MIPS_REG_A2, UC_MIPS_REG_A3};
    for (int i = 0; i < 4; ++i)
        writeReg(uc_, argRegs[i], args[static_cast<std::size_t>(i)]);
    // Starts the stack 16 bytes below kStackTop, leaving that space above sp for the callee.
    writeReg(uc_, UC_MIPS_REG_SP, kStackTop - 16);
    // The routine's return jumps to kStopAddress, which is also the address emulation is told to
    // stop at.
    writeReg(uc_, UC_MIPS_REG_RA, kStopAddress);

    exception_.reset();
    // The budget caps the number of instructions executed; a timeout of 0 sets no time limit.
    uc_err err = uc_emu_start(uc_, entry, kStopAddress, 0, budget);
    RunResult result;
    result.pc = readReg(uc_, UC_MIPS_REG_PC);
    result.v0 = readReg(uc_, UC_MIPS_REG_V0);
    // The exception is checked first because the hook stops emulation without an error code. A pc
    // that is not at the stop address, with no exception and no error, means the instruction
    // budget ran out.
    if (exception_) {
        result.status = RunStatus::Fault;
        result.error = "CPU exception " + std::to_string(*exception_);
    } else if (err != UC_ERR_OK) {
        result.status = RunStatus::Fault;
        result.error = uc_strerror(err);
    } else if (result.pc == kStopAddress) {
        result.status = RunStatus::Returned;
    } else {
        result.status = RunStatus::BudgetExhausted;
    }
    return result;
}

} // namespace travonix::execution

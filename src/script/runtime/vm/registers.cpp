// The register file: what reading and writing each register number does.

#include "script/runtime/vm/machine.h"

namespace mirabo::script {

// Only the low four bits select the register, so r and r + 16 read the same. String registers and
// unassigned numbers read as 0.
std::int32_t TMachine::regNumber(std::uint8_t r) const {
  switch (r & 15) {
    case kRegA: return A.Number;
    case kRegB: return B.Number;
    case kRegIX: return IX;
    case kRegSPP: return SP;
    case kRegCPP: return CP;
    case kRegBPP: return BP;
    case kRegFPP: return FP;
    case kRegLNK: return LNK;
    case kRegSMR: return SMR;
    default: return 0;  // string registers, and the unreachable ones
  }
}

// URL, REF and AGN come back as string values, A and B as whole copies, and all others as integers
// from regNumber.
TValue TMachine::readReg(std::uint8_t r) const {
  switch (r & 15) {
    case kRegA: return A;
    case kRegB: return B;
    case kRegURL: return TValue::string(URL);
    case kRegREF: return TValue::string(REF);
    case kRegAGN: return TValue::string(AGN);
    default: return TValue::integer(regNumber(r));
  }
}

// Integer registers take only v.Number, and string registers take only v.Text. SMR keeps the low
// 16 bits, so writing 70000 stores 4464.
void TMachine::writeReg(std::uint8_t r, const TValue& v) {
  switch (r & 15) {
    case kRegA: A = v; break;
    case kRegB: B = v; break;
    case kRegIX: IX = v.Number; break;
    case kRegSPP: SP = v.Number; break;
    case kRegCPP: CP = v.Number; break;
    case kRegBPP: BP = v.Number; break;
    case kRegFPP: FP = v.Number; break;
    case kRegLNK: LNK = v.Number; break;
    case kRegURL: URL = v.Text; break;
    case kRegREF: REF = v.Text; break;
    case kRegAGN: AGN = v.Text; break;
    case kRegSMR: SMR = static_cast<std::uint16_t>(v.Number); break;
    default: break;  // 3, 4, CCR and PCC ignore writes
  }
}

// Moves register r by delta as a read, change and write-back would.
void TMachine::stepRegister(std::uint8_t r, std::int32_t delta) {
  // The sum is done in unsigned arithmetic, so INT32_MAX + 1 wraps to INT32_MIN without undefined
  // behaviour.
  auto moved = [delta](std::int32_t n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) + static_cast<std::uint32_t>(delta));
  };
  switch (r & 15) {
    // Only Number moves, so a string held in A or B keeps its kind and text.
    case kRegA: A.Number = moved(A.Number); break;
    case kRegB: B.Number = moved(B.Number); break;
    case kRegIX: IX = moved(IX); break;
    case kRegSPP: SP = moved(SP); break;
    case kRegCPP: CP = moved(CP); break;
    case kRegBPP: BP = moved(BP); break;
    case kRegFPP: FP = moved(FP); break;
    case kRegLNK: LNK = moved(LNK); break;
    // SMR wraps within 16 bits: stepping 0 down by 1 gives 65535.
    case kRegSMR: SMR = static_cast<std::uint16_t>(moved(SMR)); break;
    default: break;  // a string register keeps its text
  }
}

// Both CCR and LNK are passed to conditionHolds.
bool TMachine::condition(std::uint8_t c) const { return conditionHolds(c, CCR, LNK); }

}  // namespace mirabo::script

// The loops of the solver run across many independent grid nodes and gain from wide
// vectors. A function marked SOLVER_WIDE_VECTORS is compiled three times, for plain x86-64,
// for AVX2 and for AVX-512, and the processor's best version is chosen when the program
// loads; every version does the same operations in the same order (contraction stays off),
// so results are the same bits on every machine.
#pragma once

// A build may define it empty to check the plain version on any machine.
#if !defined(SOLVER_WIDE_VECTORS) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SOLVER_WIDE_VECTORS __attribute__((target_clones("default", "avx2", "avx512f")))
#elif !defined(SOLVER_WIDE_VECTORS)
#define SOLVER_WIDE_VECTORS
#endif

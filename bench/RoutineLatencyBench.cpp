// Per-call latency of every routine over the operand regions.

#pragma once

// The benchmarks; each prints its own figures.
void RunCpuBench(int seconds);
void RunAacCpuBench(int seconds);
void RunServerBench(int seconds);
void RunGainCpuBench();
void RunMemoryBench();
void RunLatencyBench();
void RunFolderBench();
void RunGapBench();
void RunTypeGapBench();
void RunStallBench();
void RunAnswerBench();

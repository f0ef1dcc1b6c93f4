namespace mz {}

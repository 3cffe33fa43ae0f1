# The two set-up commands of the README.
.PHONY: run test build fuzz
PRESET ?= release

build:
	@scripts/install-deps.sh
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

run: build
	@scripts/run.sh build/$(PRESET)

test: build
	@ctest --preset $(PRESET)

# The fuzz targets (fuzz/): built with clang's libFuzzer, each run FUZZ_SECONDS on its seeds.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps.sh
	@fuzz/run.sh $(FUZZ_SECONDS)

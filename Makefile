# The two set-up commands of the README.
.PHONY: run test build
PRESET ?= release

build:
	@scripts/install-deps.sh
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

run: build
	@scripts/run.sh build/$(PRESET)

test: build
	@ctest --preset $(PRESET)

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

# The game in a web page (build/web/): emcc from Debian, its libraries built once per machine
# into ~/.cache/cityrush-web (scripts/web-deps.sh). Its own build folder, never part of `make test`.
WEB_OUT := build/web
WEB_PORT ?= 8080
.PHONY: web serve web-test
web:
	@scripts/web-deps.sh
	@NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web
	@scripts/web-package.sh build/web-build/app $(WEB_OUT)

# Serves build/web on this machine; a phone on the same network reaches it at the address
# printed (WEB_HOST=0.0.0.0 make serve to listen beyond this machine).
WEB_HOST ?= 127.0.0.1
serve: web
	@scripts/web-serve.sh $(WEB_OUT) $(WEB_HOST) $(WEB_PORT)

# The browser test: headless Chromium as a phone (915x412, pixel ratio 2.6, touch).
web-test: web
	@scripts/web-test.sh $(WEB_OUT)

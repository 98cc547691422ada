# The two everyday commands: `make run` builds and starts plaxen, `make test` builds and
# runs the everyday tests. The longer checks have targets of their own (see
# docs/development.md).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build sweep bench cross package dist picture web test-web bench-web web-picture \
  linux-console-machine test-linux-console linux-console-picture clean

run:
	@tools/check-deps build
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@./build/release/plaxen

build:
	@tools/check-deps test
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

test: build
	@ctest --preset dev -j $(JOBS)
	@tests/e2e/web/run --ready || true

# Every finite bit pattern through the number format, in an optimised build (about two
# minutes on 8 cores, six on 2).
sweep:
	@tools/check-deps test
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS) --target number_sweep
	@./build/bench/tests/unit/number_sweep --stride 1

bench:
	@tools/check-deps test
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@./build/bench/tests/bench/plaxen_bench

# Every cross target (cmake/toolchains): built with warnings as errors, its unit tests,
# strided sweep and corpus replays run natively (i386) or under qemu-user; then the static
# program of each gives the x86-64 program's bytes for the runs of tools/same-bits.
CROSS_PRESETS = i386 armhf aarch64 riscv64 s390x ppc64el
cross:
	@tools/check-deps cross
	@set -e; for preset in $(CROSS_PRESETS); do \
	  echo "=== cross: $$preset"; \
	  cmake --preset $$preset >/dev/null; \
	  cmake --build --preset $$preset -j $(JOBS); \
	  ctest --preset $$preset -j $(JOBS); \
	done
	@tools/same-bits

# The Debian package of an optimised build, in build/release (dpkg-shlibdeps finds its
# dependencies).
package:
	@tools/check-deps package
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@cd build/release && cpack -G DEB

# The release folder build/dist: the source tarball of the tagged version (a snapshot of
# HEAD without the tag), the binaries built from it, SHA256SUMS (see tools/dist).
dist:
	@tools/dist

# The README's picture, docs/plaxen-run.svg, drawn again from a real run.
picture:
	@tools/check-deps test
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS) --target picture

# The web page, alone in build/web/page: opened from the file system (index.html) or served
# by any static host.
web:
	@tools/check-deps web
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)
	@echo "open build/web/page/index.html, or serve build/web/page"

# The page's tests: the unit tests built with emscripten, under node; the browser tests in
# headless Chromium (which here may not skip); the font table as tools/make-font makes it.
test-web: web build
	@cmake --preset web-tests >/dev/null
	@cmake --build --preset web-tests -j $(JOBS)
	@ctest --preset web-tests -j $(JOBS)
	@PLAXEN_BROWSER_TESTS=required tests/e2e/web/run
	@tools/make-font --check

# The page's figures beside their goals: its weight, the first prompt, a key's frame.
bench-web: web
	@node tests/bench/web_figures.mjs

# The picture of the page in docs/web.md, docs/plaxen-web.png, taken again from a real run.
web-picture: web build
	@PLAXEN_WEB_PAGE=build/web/page PLAXEN_SCENARIOS=build/dev/tests/e2e/web/scenarios.json \
	  node tests/e2e/web/picture.mjs --write

# plaxen on the Linux console of a virtual PC (qemu-system-x86_64, software emulation):
# the packages and the kernel (tools/check-deps), the initramfs with the static program,
# then the tests of tests/e2e/vm; the picture's test among them.
LINUX_CONSOLE_TESTS = build/dev/tests/e2e/vm/linux_console_tests
linux-console-machine:
	@tools/check-deps linux-console
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS) --target linux_console_tests
	@tools/linux-console-image >/dev/null

test-linux-console: linux-console-machine
	@PLAXEN_VM_KERNEL=build/linux-console/vmlinuz PLAXEN_VM_INITRAMFS=build/linux-console/initramfs.gz \
	  $(LINUX_CONSOLE_TESTS)

# The picture of text mode in docs/terminals.md, docs/linux-console.png, taken again.
linux-console-picture: linux-console-machine
	@PLAXEN_VM_KERNEL=build/linux-console/vmlinuz PLAXEN_VM_INITRAMFS=build/linux-console/initramfs.gz \
	  PLAXEN_WRITE_PICTURE=1 $(LINUX_CONSOLE_TESTS) --gtest_filter='TextModePicture.*'

clean:
	rm -rf build

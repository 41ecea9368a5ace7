# One entry for people and CI: `make run` and `make test` install what is missing first.
# `make test-host`, `make test-page` and `make test-flows` run one part of `make test`;
# FILTER=PATTERN narrows it (host: CTest name pattern; page and flows: test file filter) and
# LABEL=unit|contract|window picks host tests by kind.
.PHONY: setup build run test test-host test-page test-flows

setup:
	@scripts/setup.sh

build: setup
	@scripts/build.sh

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh

test-host: build
	@FILTER='$(FILTER)' LABEL='$(LABEL)' scripts/test.sh host

test-page: setup
	@FILTER='$(FILTER)' scripts/test.sh page

test-flows: build
	@FILTER='$(FILTER)' scripts/test.sh flows

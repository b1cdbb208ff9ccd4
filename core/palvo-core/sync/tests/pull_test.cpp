int dummy_pull;
